// io_floor.cpp -- the I/O floor of a conversion: reads the bytes of the database files named and
// writes as many bytes as the conversion wrote, with plain read and write calls of 1 MiB.
//
//   io_floor OUT BYTES FILE...     reads every FILE, writes BYTES bytes into OUT
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s OUT BYTES FILE...\n", argv[0]);
    return 2;
  }
  std::vector<char> buffer(1 << 20, ' ');
  long long read_bytes = 0;
  for (int i = 3; i < argc; ++i) {
    const int fd = open(argv[i], O_RDONLY);
    if (fd < 0) return std::perror(argv[i]), 1;
    ssize_t n;
    while ((n = read(fd, buffer.data(), buffer.size())) > 0) read_bytes += n;
    close(fd);
    if (n < 0) return std::perror(argv[i]), 1;
  }
  const int out = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) return std::perror(argv[1]), 1;
  for (long long left = std::atoll(argv[2]); left > 0;) {
    const size_t chunk = left < static_cast<long long>(buffer.size()) ? static_cast<size_t>(left)
                                                                       : buffer.size();
    const ssize_t n = write(out, buffer.data(), chunk);
    if (n <= 0) return std::perror(argv[1]), 1;
    left -= n;
  }
  if (close(out) != 0) return std::perror(argv[1]), 1;
  std::printf("%lld\n", read_bytes);
  return 0;
}
