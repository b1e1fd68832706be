// cipher.h -- AES-128 in cipher feedback mode with the segment rule of encrypted databases.
//
// The key is made from the pass phrase (its bytes repeated or cut to 16). A stream starts at a
// salt, which is loaded into the feedback register as it stands. Each segment (one field, or the
// elements of a variable) is enciphered in full 16-byte blocks, C = P xor E(R), R = C, and a
// final part of r < 16 bytes, C = P xor E(R)[0..r), after which the register shifts left by r
// bytes and takes in the r ciphertext bytes. A reader must decipher with the writer's segments.
//
// Only the encryption direction of AES is needed. Deciphering full blocks needs E of the previous
// ciphertext block only, all of which are known, so many blocks go through one ECB call.
#ifndef MIRB_CIPHER_H
#define MIRB_CIPHER_H

#include <cstddef>
#include <cstdint>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace mirb {

constexpr size_t kBlock = 16;

class Cipher {
 public:
  // aes_enc_key: the key schedule from a non-empty pass phrase.
  explicit Cipher(const char *pass_phrase);
  ~Cipher();  // wipes the key schedule, the register and pending bytes
  Cipher(const Cipher &) = delete;
  Cipher &operator=(const Cipher &) = delete;

  bool ok() const { return ctx_ != nullptr; }

  // The register becomes `salt` as it stands.
  void load_salt(const unsigned char *salt);
  // The register becomes E(register); its new bytes are the salt to write.
  void next_salt(unsigned char *salt);
  // Deciphers one segment of n bytes in place.
  void decipher(unsigned char *data, size_t n);
  // Deciphers n bytes of a segment from `in` into `out`, which must not overlap; `in` is left as
  // it is. Calls in a row continue one segment as long as each but the last passes whole blocks.
  void decipher_to(const unsigned char *in, unsigned char *out, size_t n);
  // Enciphers one segment of n bytes in place.
  void encipher(unsigned char *data, size_t n);

  // Plaintext bytes of an unflushed write, waiting to fill a block (writer only).
  unsigned char pending[kBlock] = {};
  int pending_count = 0;

 private:
  // E of `blocks` consecutive 16-byte blocks.
  void encrypt_blocks(const unsigned char *in, unsigned char *out, size_t blocks);
  // The final-part rule for r < 16 bytes; `cipher_text` is where the ciphertext bytes are.
  void final_part(unsigned char *data, size_t r, bool enciphering);

  EVP_CIPHER_CTX *ctx_ = nullptr;
  unsigned char register_[kBlock] = {};
};

// get_salt reads /dev/urandom while this is true; tests clear it to reach the fallback salt.
extern bool g_use_urandom;

}  // namespace mirb

#endif
