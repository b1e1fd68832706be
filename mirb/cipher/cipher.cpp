// cipher.cpp -- the key from a pass phrase, the feedback mode with its segment rule (OpenSSL's
// AES-128 inside), and get_salt.
#include "mirb/cipher/cipher.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "mirb/mirb.h"
#include "mirb/mirb_fortran.h"

namespace mirb {
namespace {

constexpr size_t kBatch = 256;  // blocks per ECB call when deciphering

void xor_into(unsigned char *data, const unsigned char *key_stream, size_t n) {
  for (size_t i = 0; i < n; ++i) data[i] ^= key_stream[i];
}

// Blocks per ECB call of decipher_to: EVP takes an int length.
constexpr size_t kLongBatch = size_t{1} << 20;

}  // namespace

Cipher::Cipher(const char *pass_phrase) {
  unsigned char key[kBlock];
  const size_t length = std::strlen(pass_phrase);
  for (size_t i = 0; i < kBlock; ++i) key[i] = static_cast<unsigned char>(pass_phrase[i % length]);
  ctx_ = EVP_CIPHER_CTX_new();
  if (ctx_ && (EVP_EncryptInit_ex(ctx_, EVP_aes_128_ecb(), nullptr, key, nullptr) != 1 ||
               EVP_CIPHER_CTX_set_padding(ctx_, 0) != 1)) {
    EVP_CIPHER_CTX_free(ctx_);
    ctx_ = nullptr;
  }
  OPENSSL_cleanse(key, sizeof key);
}

Cipher::~Cipher() {
  EVP_CIPHER_CTX_free(ctx_);  // cleanses the key schedule
  OPENSSL_cleanse(register_, sizeof register_);
  OPENSSL_cleanse(pending, sizeof pending);
}

void Cipher::encrypt_blocks(const unsigned char *in, unsigned char *out, size_t blocks) {
  int written = 0;
  EVP_EncryptUpdate(ctx_, out, &written, in, static_cast<int>(blocks * kBlock));
}

void Cipher::load_salt(const unsigned char *salt) { std::memcpy(register_, salt, kBlock); }

void Cipher::next_salt(unsigned char *salt) {
  unsigned char next[kBlock];
  encrypt_blocks(register_, next, 1);
  std::memcpy(register_, next, kBlock);
  std::memcpy(salt, next, kBlock);
}

void Cipher::final_part(unsigned char *data, size_t r, bool enciphering) {
  unsigned char key_stream[kBlock];
  encrypt_blocks(register_, key_stream, 1);
  unsigned char cipher_text[kBlock];
  if (enciphering) {
    xor_into(data, key_stream, r);
    std::memcpy(cipher_text, data, r);
  } else {
    std::memcpy(cipher_text, data, r);
    xor_into(data, key_stream, r);
  }
  std::memmove(register_, register_ + r, kBlock - r);
  std::memcpy(register_ + kBlock - r, cipher_text, r);
}

void Cipher::decipher(unsigned char *data, size_t n) {
  // Key stream of a batch = E(R, C0, C1, ...): the register, then every ciphertext block but the
  // batch's last, which becomes the next register.
  unsigned char input[kBatch * kBlock], key_stream[kBatch * kBlock];
  size_t full = n / kBlock;
  while (full > 0) {
    size_t blocks = std::min(full, kBatch);
    std::memcpy(input, register_, kBlock);
    std::memcpy(input + kBlock, data, (blocks - 1) * kBlock);
    std::memcpy(register_, data + (blocks - 1) * kBlock, kBlock);
    encrypt_blocks(input, key_stream, blocks);
    xor_into(data, key_stream, blocks * kBlock);
    data += blocks * kBlock;
    full -= blocks;
  }
  if (size_t r = n % kBlock) final_part(data, r, false);
}

void Cipher::decipher_to(const unsigned char *in, unsigned char *out, size_t n) {
  // The key stream of block i is E(ciphertext block i - 1), E(register) for the first: one ECB
  // call over the ciphertext itself, written straight into `out`, then xored with it.
  size_t full = n / kBlock;
  while (full > 0) {
    const size_t blocks = std::min(full, kLongBatch);
    encrypt_blocks(register_, out, 1);
    if (blocks > 1) encrypt_blocks(in, out + kBlock, blocks - 1);
    std::memcpy(register_, in + (blocks - 1) * kBlock, kBlock);
    for (size_t i = 0; i < blocks * kBlock; ++i) out[i] ^= in[i];
    in += blocks * kBlock;
    out += blocks * kBlock;
    full -= blocks;
  }
  if (size_t r = n % kBlock) {
    std::memcpy(out, in, r);
    final_part(out, r, false);
  }
}

void Cipher::encipher(unsigned char *data, size_t n) {
  unsigned char key_stream[kBlock];
  for (; n >= kBlock; n -= kBlock, data += kBlock) {
    encrypt_blocks(register_, key_stream, 1);
    xor_into(data, key_stream, kBlock);
    std::memcpy(register_, data, kBlock);
  }
  if (n) final_part(data, n, true);
}

}  // namespace mirb

namespace {

// The fallback salt: MD5 of the time, the process id, a per-process counter and the inode
// number, size and access time of the first three visible entries of the current directory.
void fallback_salt(unsigned char *salt) {
  static uint32_t counter = 0;
  std::vector<unsigned char> record;
  auto append = [&record](const auto &value) {
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(&value);
    record.insert(record.end(), bytes, bytes + sizeof value);
  };
  append(static_cast<int64_t>(std::time(nullptr)));
  append(static_cast<int32_t>(getpid()));
  append(counter++);
  if (DIR *dir = opendir("./")) {
    int taken = 0;
    while (const dirent *entry = readdir(dir)) {
      if (taken == 3) break;
      if (entry->d_name[0] == '.') continue;
      struct stat info;
      if (stat((std::string("./") + entry->d_name).c_str(), &info) != 0) continue;
      append(static_cast<int64_t>(info.st_ino));
      append(static_cast<int64_t>(info.st_size));
      append(static_cast<int64_t>(info.st_atime));
      ++taken;
    }
    closedir(dir);
  }
  unsigned int length = 0;
  unsigned char digest[EVP_MAX_MD_SIZE];
  EVP_Digest(record.data(), record.size(), digest, &length, EVP_md5(), nullptr);
  std::memcpy(salt, digest, 16);
}

bool urandom_salt(unsigned char *salt) {
  int fd = open("/dev/urandom", O_RDONLY);
  if (fd < 0) return false;
  ssize_t got = read(fd, salt, 16);
  close(fd);
  return got == 16;
}

}  // namespace

namespace mirb {
// Whether get_salt may use /dev/urandom (tests turn it off to reach the fallback).
bool g_use_urandom = true;
}  // namespace mirb

extern "C" void get_salt(unsigned char *salt16) {
  if (!mirb::g_use_urandom || !urandom_salt(salt16)) fallback_salt(salt16);
}
extern "C" void get_salt_(unsigned char *salt16) { get_salt(salt16); }
extern "C" void GET_SALT(unsigned char *salt16) { get_salt(salt16); }
