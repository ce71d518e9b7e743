// The standard descriptors of the page's program (velmok.html), on the
// page's terminal: the bytes written to descriptors 1 and 2 go to the
// terminal's line discipline (Module.terminalWrite), and a read of
// descriptor 0 waits, without blocking the page, until the line discipline
// has a line, or the end of input (Ctrl+D), for it (Module.terminalRead, a
// promise of the bytes; none at the end of input).  The program's code is
// suspended during the wait and resumed after it (emscripten's Asyncify,
// which needs no shared memory and so works in a page opened from a file).
// The module has no file system of emscripten's (-sFILESYSTEM=0): fstat
// tells that the three descriptors are a terminal, a character device, so
// that the program writes each line out as it would to a terminal on Linux.
// WASI's error numbers: 8 for a descriptor that is not open.  The calls
// keep the signatures of emscripten's own library, which a later
// emscripten writes with pointer types and refuses to see redefined.
mergeInto(LibraryManager.library, {
  __syscall_fstat64: function(fd, status) {
    if (fd < 0 || fd > 2) return -8;
    // struct stat of emscripten's C library: 88 bytes, st_mode at 12.
    HEAPU8.fill(0, status, status + 88);
    HEAP32[(status + 12) >> 2] = 0x2190;  // S_IFCHR | 0620
    return 0;
  },
  // Of what the library's own fd_write needs, only what its run time calls
  // at the exit (3.1.69 warned of the rest, which the page does not use).
  fd_write__deps: ['$flush_NO_FILESYSTEM'],
  fd_write: function(fd, iov, iovcnt, pnum) {
    if (fd !== 1 && fd !== 2) return 8;
    var total = 0;
    for (var i = 0; i < iovcnt; i++) total += HEAPU32[(iov + i * 8 + 4) >> 2];
    var bytes = new Uint8Array(total);
    for (var i = 0, at = 0; i < iovcnt; i++) {
      var start = HEAPU32[(iov + i * 8) >> 2], length = HEAPU32[(iov + i * 8 + 4) >> 2];
      bytes.set(HEAPU8.subarray(start, start + length), at);
      at += length;
    }
    Module['terminalWrite'](fd, bytes);
    HEAPU32[pnum >> 2] = total;
    return 0;
  },
  fd_read__deps: ['$Asyncify'],
  fd_read: function(fd, iov, iovcnt, pnum) {
    if (fd !== 0) return 8;
    return Asyncify.handleSleep(function(wakeUp) {
      var start = HEAPU32[iov >> 2], length = HEAPU32[(iov + 4) >> 2];
      Module['terminalRead'](length).then(function(bytes) {
        HEAPU8.set(bytes, start);
        HEAPU32[pnum >> 2] = bytes.length;
        wakeUp(0);
      });
    });
  },
});
