// encrypt and decrypt, and the password of encrypted input for every command
// that opens documents. The password comes from the terminal, typed without
// echo, or for scripts from the first line of a file (--password-file); it is
// never taken from the command line or the environment, where other users and
// logs could see it, and it is wiped from memory once used.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "commands.h"
#include "envelope.h"
#include "tressolind/container.h"
#include "tressolind/native/zlib_codec.h"

namespace tressolind::cli {

namespace {

constexpr const char* kPasswordMismatch = "The passwords don't match.";
constexpr const char* kPasswordTooShort = "Use at least 8 characters.";
constexpr const char* kPasswordMissing = "Enter the password.";
constexpr size_t kMinNewPasswordLength = 8;

// No terminal to type the password at, and no file given: a usage error for
// the commands that take --password-file.
class NoTerminal : public Error {
 public:
  using Error::Error;
};

// Set by a command that takes --password-file FILE.
std::optional<std::string> passwordFile;
bool passwordFileOffered = false;

// The terminal of the process, with echo off while a password is typed. An
// interrupt while echo is off puts the terminal back before the process ends.
int echoOffTerminal = -1;
termios echoOnSettings{};

void restoreEchoAndRaise(int signal) {
  if (echoOffTerminal >= 0) tcsetattr(echoOffTerminal, TCSAFLUSH, &echoOnSettings);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

class Terminal {
 public:
  Terminal() : fd_(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
  ~Terminal() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool available() const { return fd_ >= 0; }

  // Shows the prompt and reads one line without echo; false at end of input.
  bool readHidden(const char* prompt, Secret& line) {
    line.wipe();
    write(prompt);
    termios settings{};
    const bool isTerminal = tcgetattr(fd_, &settings) == 0;
    if (isTerminal) {
      echoOnSettings = settings;
      echoOffTerminal = fd_;
      std::signal(SIGINT, restoreEchoAndRaise);
      std::signal(SIGTERM, restoreEchoAndRaise);
      settings.c_lflag &= static_cast<tcflag_t>(~ECHO);
      settings.c_lflag |= ECHONL;
      tcsetattr(fd_, TCSAFLUSH, &settings);
    }
    bool ended = false;
    line.str().reserve(256);
    for (;;) {
      char c;
      ssize_t n = ::read(fd_, &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ended = line.empty();
        break;
      }
      if (c == '\n') break;
      line.str().push_back(c);
    }
    if (isTerminal) {
      tcsetattr(fd_, TCSAFLUSH, &echoOnSettings);
      echoOffTerminal = -1;
      std::signal(SIGINT, SIG_DFL);
      std::signal(SIGTERM, SIG_DFL);
    }
    if (!line.empty() && line.str().back() == '\r') line.str().pop_back();
    return !ended;
  }

  void write(std::string_view text) {
    while (!text.empty()) {
      ssize_t n = ::write(fd_, text.data(), text.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      text.remove_prefix(static_cast<size_t>(n));
    }
  }

 private:
  int fd_;
};

// The first line of the password file, without its line end.
Secret passwordFromFile(const std::string& path) {
  Secret content;
  try {
    content.str() = readFileBytes(path);
  } catch (const Error& e) {
    throw Error("Could not read the password file " + path + ": " + e.what());
  }
  Secret line(content.str().substr(0, content.str().find('\n')));
  if (!line.empty() && line.str().back() == '\r') line.str().pop_back();
  return line;
}

// Why a password cannot be used: a new one must be given twice alike and have
// at least 8 characters (counted in Unicode characters); any must be non-empty.
const char* passwordProblem(const Secret& password, const Secret* repeated) {
  if (repeated) {
    if (password.str() != repeated->str()) return kPasswordMismatch;
    size_t characters = 0;
    for (unsigned char c : password.str()) characters += (c & 0xC0) != 0x80;
    if (characters < kMinNewPasswordLength) return kPasswordTooShort;
  }
  if (password.empty()) return kPasswordMissing;
  return nullptr;
}

// The password for `what` (a file name): from --password-file, or typed at the
// terminal (twice for a new one). Throws Error with the reason it cannot be had.
Secret obtainPassword(const std::string& what, bool isNew) {
  if (passwordFile) {
    Secret password = passwordFromFile(*passwordFile);
    // A file cannot be asked twice; it is trusted to hold what was meant.
    if (const char* problem = passwordProblem(password, isNew ? &password : nullptr)) throw Error(problem);
    return password;
  }
  Terminal terminal;
  if (!terminal.available()) {
    throw NoTerminal(passwordFileOffered ? "no terminal to ask for the password; give it with --password-file FILE"
                                    : "no terminal to ask for the password");
  }
  Secret password, repeated;
  const std::string prompt = "Password for " + what + ": ";
  if (!terminal.readHidden(prompt.c_str(), password)) throw Error(kPasswordMissing);
  if (isNew && !terminal.readHidden("Repeat password: ", repeated)) throw Error(kPasswordMismatch);
  if (const char* problem = passwordProblem(password, isNew ? &repeated : nullptr)) throw Error(problem);
  return password;
}

}  // namespace

int takePasswordOption(std::string_view command, int& argc, char** argv) {
  passwordFileOffered = true;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--password-file") {
      if (i + 1 >= argc) return usageError(command, "--password-file needs a file name");
      passwordFile = argv[++i];
    } else if (arg.rfind("--password-file=", 0) == 0) {
      passwordFile = std::string(arg.substr(16));
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return 0;
}

std::string decryptInputFile(const std::string& path, const std::string& bytes) {
  Secret password = obtainPassword(path, false);
  Secret plaintext;
  decryptEnvelope(bytes, password.view(), plaintext);
  // The caller reads the document out of it; the copy it gets is its own.
  return plaintext.str();
}

int encryptCommand(int argc, char** argv) {
  if (int failed = takePasswordOption("encrypt", argc, argv)) return failed;
  if (argc != 3) return usageError("encrypt", "expected an input and an output file");
  std::string in = argv[1], out = argv[2];
  if (!hasExtension(out, ".tressolind")) return usageError("encrypt", "the output file name must end in .tressolind");
  std::optional<GenoDocument> doc;
  if (int failed = loadDocument(in, doc)) return failed;
  // What the editor encrypts: the .gno container of the document.
  Secret container(writeContainer(doc->toXml(), zlibDeflateRaw, localTimeNow()));
  std::string envelope;
  try {
    Secret password = obtainPassword(out, true);
    envelope = encryptEnvelope(container.view(), password.view());
  } catch (const NoTerminal& e) {
    return usageError("encrypt", e.what());
  } catch (const Error& e) {
    std::cerr << "tressolind-cli encrypt: " << e.what() << "\n";
    return 1;
  }
  try {
    writeFileBytes(out, envelope);
  } catch (const Error& e) {
    return couldNotWrite(out, e.what());
  }
  return 0;
}

int decryptCommand(int argc, char** argv) {
  if (int failed = takePasswordOption("decrypt", argc, argv)) return failed;
  if (argc != 3) return usageError("decrypt", "expected an input and an output file");
  std::string in = argv[1], out = argv[2];
  const bool asXml = hasExtension(out, ".xml");
  if (!asXml && !hasExtension(out, ".gno")) return usageError("decrypt", "the output file name must end in .gno or .xml");
  Secret plaintext;
  try {
    std::string bytes = readFileBytes(in);
    if (!isEncryptedEnvelope(bytes)) throw Error(kNotEncryptedMessage);
    Secret password = obtainPassword(in, false);
    decryptEnvelope(bytes, password.view(), plaintext);
  } catch (const NoTerminal& e) {
    return usageError("decrypt", e.what());
  } catch (const Error& e) {
    return couldNotOpen(in, e.what());
  }
  Secret written;
  if (asXml) {
    // The document text of the container, as the editor would read it.
    try {
      written.str() = readContainer(plaintext.str(), zlibInflateRaw);
    } catch (const Error& e) {
      return couldNotOpen(in, e.what());
    }
  }
  try {
    // A .gno gets exactly the container that was encrypted.
    writeFileBytes(out, asXml ? written.view() : plaintext.view());
  } catch (const Error& e) {
    return couldNotWrite(out, e.what());
  }
  return 0;
}

}  // namespace tressolind::cli
