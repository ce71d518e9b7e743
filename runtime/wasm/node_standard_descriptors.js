// The standard descriptors of velmok.js under Node (NODERAWFS): emscripten
// opens them on Node's descriptors 0, 1 and 2 without a path, and its fstat
// asks about the path, so that a standard descriptor never looked like a
// regular file and its unit was never buffered.  Here fstat asks Node about
// the descriptor itself: standard output in a regular file is buffered as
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
