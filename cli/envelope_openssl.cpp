// The password envelope on OpenSSL's libcrypto: PBKDF2-HMAC-SHA-256, AES-256-GCM
// and the system's random source. Keys live on the stack of the operation that
// needs them and are wiped before it returns.
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "envelope.h"
#include "tressolind/xml.h"

namespace tressolind::cli {

namespace {

// AES-256 takes a 32-byte key, so PBKDF2 is asked for exactly this many bytes and KeyBuffer holds
// this many.
constexpr size_t kKeyLength = 32;
// EVP updates take int lengths; large inputs go through in pieces.
constexpr size_t kChunk = size_t{1} << 30;

// Lets a cipher context be owned by a unique_ptr, so it is freed on every exit from sealEnvelope
// and openEnvelope, including their throws and early false returns.
struct ContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

// Wipes a key when the operation ends, however it ends.
struct KeyBuffer {
  unsigned char bytes[kKeyLength] = {};
  // OPENSSL_cleanse is used rather than a plain memset so that the wipe of a buffer about to die
  // is not optimised away.
  ~KeyBuffer() { OPENSSL_cleanse(bytes, sizeof bytes); }
};

// Reads the view's characters as unsigned bytes for OpenSSL's signatures without copying them, so
// the pointer is only valid while the viewed storage lives.
const unsigned char* bytesOf(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

// The self-check matters: without it, wipe() would destroy the very text being kept. Our own text
// is cleansed before it is replaced, and whatever remains in `other` after the move is cleansed
// too.
Secret& Secret::operator=(Secret&& other) noexcept {
  if (this != &other) {
    wipe();
    text_ = std::move(other.text_);
    other.wipe();
  }
  return *this;
}

void Secret::wipe() {
  if (!text_.empty()) OPENSSL_cleanse(text_.data(), text_.size());
  text_.clear();
}

// Both conditions are needed: the magic prefix, and at least one byte beyond the header. A buffer
// exactly kEnvelopeHeaderLength long is not counted as an envelope.
bool isEncryptedEnvelope(std::string_view bytes) {
  return bytes.size() > kEnvelopeHeaderLength && bytes.substr(0, kEnvelopeMagic.size()) == kEnvelopeMagic;
}

// `salt` must point to kSaltLength readable bytes and `key` to kKeyLength writable ones. A
// password longer than INT_MAX is rejected because the PBKDF2 call takes an int length.
void deriveEnvelopeKey(std::string_view password, const unsigned char* salt, unsigned char* key) {
  if (password.size() > INT_MAX ||
      PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, static_cast<int>(kSaltLength),
                        kPbkdf2Iterations, EVP_sha256(), static_cast<int>(kKeyLength), key) != 1) {
    throw Error("The key could not be derived");
  }
}

// The output is laid out as magic, salt, IV, ciphertext, tag. GCM's ciphertext is as long as the
// plaintext, so the whole size is known before anything is encrypted.
std::string sealEnvelope(std::string_view plaintext, const unsigned char* key, const unsigned char* salt,
                         const unsigned char* iv) {
  Context ctx(EVP_CIPHER_CTX_new());
  // The IV length must be set between choosing the cipher and giving the key and IV, which is why
  // initialisation takes two calls.
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kIvLength), nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key, iv) != 1) {
    throw Error("Encryption is not available");
  }
  std::string out(kEnvelopeHeaderLength + plaintext.size() + kTagLength, '\0');
  auto* dest = reinterpret_cast<unsigned char*>(out.data());
  std::copy(kEnvelopeMagic.begin(), kEnvelopeMagic.end(), dest);
  std::copy(salt, salt + kSaltLength, dest + kEnvelopeMagic.size());
  std::copy(iv, iv + kIvLength, dest + kEnvelopeMagic.size() + kSaltLength);
  unsigned char* at = dest + kEnvelopeHeaderLength;
  // Pieces of at most 2^30 bytes always fit the int length parameter. A 3 GiB plaintext, for
  // example, goes through as three 1 GiB updates.
  for (size_t done = 0; done < plaintext.size();) {
    const size_t piece = std::min(kChunk, plaintext.size() - done);
    int written = 0;
    if (EVP_EncryptUpdate(ctx.get(), at, &written, bytesOf(plaintext) + done, static_cast<int>(piece)) != 1) {
      throw Error("Encryption failed");
    }
    at += written;
    done += piece;
  }
  int written = 0;
  // The tag fills the last kTagLength bytes of `out`, directly after whatever the final call
  // wrote.
  if (EVP_EncryptFinal_ex(ctx.get(), at, &written) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagLength), at + written) != 1) {
    throw Error("Encryption failed");
  }
  return out;
}

// Reports failure by returning false rather than throwing. `plaintext` is wiped first, so it is
// empty on every false return.
bool openEnvelope(std::string_view bytes, const unsigned char* key, Secret& plaintext) {
  plaintext.wipe();
  // The input must hold at least a header and a full tag. A header followed by a single byte
  // passes isEncryptedEnvelope but is refused here.
  if (!isEncryptedEnvelope(bytes) || bytes.size() < kEnvelopeHeaderLength + kTagLength) return false;
  const unsigned char* iv = bytesOf(bytes) + kEnvelopeMagic.size() + kSaltLength;
  std::string_view sealed = bytes.substr(kEnvelopeHeaderLength, bytes.size() - kEnvelopeHeaderLength - kTagLength);
  // The tag is copied into a modifiable buffer because the control call takes a non-const pointer.
  std::string tag(bytes.substr(bytes.size() - kTagLength));
  Context ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kIvLength), nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key, iv) != 1) {
    return false;
  }
  // Decrypting into a Secret means partly decrypted bytes are wiped when `out` is destroyed on any
  // early false return.
  Secret out(std::string(sealed.size(), '\0'));
  auto* at = reinterpret_cast<unsigned char*>(out.str().data());
  for (size_t done = 0; done < sealed.size();) {
    const size_t piece = std::min(kChunk, sealed.size() - done);
    int written = 0;
    if (EVP_DecryptUpdate(ctx.get(), at, &written, bytesOf(sealed) + done, static_cast<int>(piece)) != 1) return false;
    at += written;
    done += piece;
  }
  int written = 0;
  // The expected tag must be set before the final call, which checks it. A failure here means a
  // wrong key or altered bytes.
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagLength), tag.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), at, &written) != 1) {
    // `out` is wiped as it goes: nothing of an unverified plaintext is handed on.
    return false;
  }
  plaintext = std::move(out);
  return true;
}

// Each call draws a fresh salt and IV, so encrypting the same text twice gives different bytes.
// The derived key is wiped whether sealing returns or throws.
std::string encryptEnvelope(std::string_view plaintext, std::string_view password) {
  unsigned char salt[kSaltLength], iv[kIvLength];
  if (RAND_bytes(salt, sizeof salt) != 1 || RAND_bytes(iv, sizeof iv) != 1) {
    throw Error("No random numbers are available");
  }
  KeyBuffer key;
  deriveEnvelopeKey(password, salt, key.bytes);
  return sealEnvelope(plaintext, key.bytes, salt, iv);
}

// The salt is read from the envelope, directly after the magic. A failed derivation and a failed
// tag check both surface as the wrong-password message, so the caller cannot tell them apart.
void decryptEnvelope(std::string_view bytes, std::string_view password, Secret& plaintext) {
  plaintext.wipe();
  if (!isEncryptedEnvelope(bytes)) throw Error(kNotEncryptedMessage);
  KeyBuffer key;
  try {
    deriveEnvelopeKey(password, bytesOf(bytes) + kEnvelopeMagic.size(), key.bytes);
  } catch (const Error&) {
    throw Error(kWrongPasswordMessage);
  }
  if (!openEnvelope(bytes, key.bytes, plaintext)) throw Error(kWrongPasswordMessage);
}

}  // namespace tressolind::cli
