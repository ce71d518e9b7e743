// fstat of velmok.js under Node (NODERAWFS): emscripten opens the standard
// descriptors without a path and asks about the path, so that none would
// look like a regular file and its unit would not be buffered.  Asked of
// Node by the descriptor, standard output in a regular file is buffered as
// on Linux, and with standard error in the same file the diagnostic comes
// between what was written before it and what the shutdown writes.
mergeInto(LibraryManager.library, {
  __syscall_fstat64__deps: ['$SYSCALLS', '$FS', '$NODEFS'],
  __syscall_fstat64: function(fd, buf) {
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      if (stream.path !== '') return SYSCALLS.doStat(FS.stat, stream.path, buf);
      try {
        var status = fs.fstatSync(stream.nfd);
      } catch (e) {
        if (!e.code) throw e;
        return -NODEFS.convertNodeCode(e);
      }
      return SYSCALLS.doStat(function() { return status; }, '', buf);
    } catch (e) {
      if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return -e.errno;
    }
  },
});
