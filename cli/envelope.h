// The password envelope of encrypted documents (.tressolind), natively:
//
//   offset 0   15 bytes  the ASCII text TRESSOLIND-ENC1
//   offset 15  16 bytes  salt, random for every file
//   offset 31  12 bytes  AES-GCM initialisation vector, random for every file
//   offset 43  rest      AES-256-GCM ciphertext, then its 16-byte tag
//
// The key is PBKDF2-HMAC-SHA-256 (600,000 rounds) of the password's bytes as
// given. The same files are written and read by the editor page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tressolind::cli {

inline constexpr std::string_view kEnvelopeMagic = "TRESSOLIND-ENC1";
inline constexpr size_t kSaltLength = 16;
inline constexpr size_t kIvLength = 12;
inline constexpr size_t kTagLength = 16;
inline constexpr size_t kEnvelopeHeaderLength = 43;
inline constexpr int kPbkdf2Iterations = 600000;

inline constexpr const char* kNotEncryptedMessage = "Not a Tressolind encrypted file";
inline constexpr const char* kWrongPasswordMessage = "Wrong password or damaged file";

// A string for passwords and plaintext that is wiped from memory when it goes.
class Secret {
 public:
  Secret() = default;
  explicit Secret(std::string text) : text_(std::move(text)) {}
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  Secret(Secret&& other) noexcept : text_(std::move(other.text_)) { other.wipe(); }
  Secret& operator=(Secret&& other) noexcept;
  ~Secret() { wipe(); }

  const std::string& str() const { return text_; }
  std::string& str() { return text_; }
  std::string_view view() const { return text_; }
  bool empty() const { return text_.empty(); }
  void wipe();

 private:
  std::string text_;
};

// True when the bytes are longer than the header and begin with the magic.
bool isEncryptedEnvelope(std::string_view bytes);

// Encrypts under a password with a fresh salt and IV from the system's
// cryptographic random source. Throws Error when the cryptography fails.
std::string encryptEnvelope(std::string_view plaintext, std::string_view password);

// Decrypts an envelope into `plaintext` only when the tag verifies. Throws
// Error "Not a Tressolind encrypted file" for bytes without the magic and
// "Wrong password or damaged file" for any other failure.
void decryptEnvelope(std::string_view bytes, std::string_view password, Secret& plaintext);

// The two halves of the work, apart (encryptEnvelope and decryptEnvelope are
// built from them; measurements time them separately).
// The key for a salt: PBKDF2-HMAC-SHA-256, 600,000 rounds, 32 bytes.
void deriveEnvelopeKey(std::string_view password, const unsigned char* salt, unsigned char* key);
// The envelope of a plaintext under a derived key, with the given salt and IV.
std::string sealEnvelope(std::string_view plaintext, const unsigned char* key, const unsigned char* salt,
                         const unsigned char* iv);
// Opens an envelope with a derived key; false (and `plaintext` empty) when the tag does not verify.
bool openEnvelope(std::string_view bytes, const unsigned char* key, Secret& plaintext);

}  // namespace tressolind::cli
