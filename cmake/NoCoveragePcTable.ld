/* Linked into the sanitizer build's programs that are not fuzz targets (cmake/Toolchain.cmake):
   drops the coverage hooks' table of instrumented code addresses, which only libFuzzer reads. */
SECTIONS { /DISCARD/ : { *(__sancov_pcs) } } INSERT AFTER .bss;
