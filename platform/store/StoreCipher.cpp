/*
 * Gets the 32-byte device key from its file, or makes that file, and uses the key to hash and seal
 * preference rows. LoadOrCreateDeviceKey classifies what lies at the path through ReadKeyFile,
 * then returns the key, refuses, or clears the path and creates a fresh file. A StoreCipher built
 * from that key derives three subkeys and keeps only those. Id has to come first for a row, since
 * sealing and opening both bind the blob to that id. A blob that does not open yields nullopt, not
 * an exception.
 */
#include "platform/store/StoreCipher.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace velmora::store_detail {
namespace {

static_assert(sizeof(DeviceKey) == crypto_kdf_KEYBYTES);
static_assert(sizeof(DeviceKey) == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
// Libsodium takes exactly 8 context bytes; the array has one more for the literal's terminator.
// The text goes into each derived subkey, so changing it would make existing rows unreadable.
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "VlmPrefs";
constexpr size_t kIdBytes = 32;
constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;

// Reads at most max bytes; -1 on error.
ssize_t ReadUpTo(int fd, unsigned char* out, size_t max) {
    size_t got = 0;
    while (got < max) {
        const ssize_t n = ::read(fd, out + got, max - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += size_t(n);
    }
    return ssize_t(got);
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

enum class KeyRead { kOk, kMissing, kLink, kNotAFile, kWrongLength, kLooseMode, kError };

// Never blocks (a pipe in its place) and never follows a link.
KeyRead ReadKeyFile(const std::string& path, DeviceKey& key, size_t& length, int& err, bool tighten,
                    const Log& log) {
    // O_NOFOLLOW makes open fail with ELOOP when the last path component is a link, and O_NONBLOCK
    // lets it return at once on a pipe with no writer. The later checks use this descriptor, so
    // they concern the same file that is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        err = errno;
        if (err == ENOENT) return KeyRead::kMissing;
        return err == ELOOP ? KeyRead::kLink : KeyRead::kError;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return KeyRead::kNotAFile;
    }
    length = size_t(st.st_size);
    if (length != key.size()) {
        ::close(fd);
        return KeyRead::kWrongLength;
    }
    // Any group or other bit counts: 0644 & 077 is 044, so the mode is tightened, while 0400 gives
    // 0 and is left. This comes before the read, so on failure the caller gets no key bytes.
    if ((st.st_mode & 077) != 0 && tighten) {
        if (::fchmod(fd, 0600) != 0) {
            err = errno;
            ::close(fd);
            return KeyRead::kLooseMode;
        }
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
        log("PreferenceStore: device key " + path + " could be read by others (mode " + mode +
            "); now 0600");
    }
    // One byte more than a key, so a file that grew after fstat shows up: with 40 bytes there now,
    // the read stops at 33, which is not 32.
    unsigned char buffer[sizeof(DeviceKey) + 1];
    const ssize_t n = ReadUpTo(fd, buffer, sizeof buffer);
    // Saved before close, which may overwrite errno.
    err = errno;
    ::close(fd);
    if (n < 0) return KeyRead::kError;
    length = size_t(n);
    if (length != key.size()) {
        sodium_memzero(buffer, sizeof buffer);
        return KeyRead::kWrongLength;
    }
    std::copy(buffer, buffer + key.size(), key.begin());
    sodium_memzero(buffer, sizeof buffer);
    return KeyRead::kOk;
}

bool MoveKeyAside(const std::string& path, const std::string& tag, const std::string& what,
                  const Log& log) {
    const auto moved = MoveAside(path, tag);
    if (!moved) {
        log("PreferenceStore: device key " + path + " " + what +
            " and cannot be moved aside: " + ErrnoText(errno));
        return false;
    }
    log("PreferenceStore: device key " + path + " " + what + "; moved to " + *moved +
        ", making a new key");
    return true;
}

}  // namespace

std::optional<DeviceKey> LoadOrCreateDeviceKey(const std::string& path, const Log& log, bool create,
                                               bool saveExists) {
    DeviceKey key{};
    // A second pass covers another process making the file between our read and create.
    for (int attempt = 0; attempt < 3; ++attempt) {
        size_t length = 0;
        int err = 0;
        // create doubles as tighten, so a read-only caller never changes the file's mode.
        switch (ReadKeyFile(path, key, length, err, create, log)) {
            case KeyRead::kOk:
                return key;
            case KeyRead::kError:
                log("PreferenceStore: cannot read device key " + path + ": " + ErrnoText(err));
                return std::nullopt;
            case KeyRead::kMissing:
                if (!create) return std::nullopt;
                break;
            case KeyRead::kLink:
                if (!create) return std::nullopt;
                if (saveExists) {
                    log("PreferenceStore: device key " + path +
                        " is a link, never followed; it may lead to the key of the saved game, "
                        "so neither is replaced and nothing is saved until it is a plain file");
                    return std::nullopt;
                }
                if (!MoveKeyAside(path, "notafile", "is not a plain file", log))
                    return std::nullopt;
                break;
            case KeyRead::kNotAFile:
                if (!create || !MoveKeyAside(path, "notafile", "is not a plain file", log))
                    return std::nullopt;
                break;
            case KeyRead::kWrongLength:
                if (!create || !MoveKeyAside(path, "bad",
                                             "has " + std::to_string(length) + " bytes, not " +
                                                 std::to_string(key.size()),
                                             log))
                    return std::nullopt;
                break;
            // Arises only with create set, because ReadKeyFile tries to tighten only then; hence
            // no check of create here.
            case KeyRead::kLooseMode:
                if (saveExists) {
                    log("PreferenceStore: device key " + path +
                        " could be read by others and cannot be made private (" + ErrnoText(err) +
                        "); it may open the saved game, so neither is replaced and nothing is "
                        "saved "
                        "until it is the player's own with mode 0600");
                    return std::nullopt;
                }
                if (!MoveKeyAside(path, "loose",
                                  "could be read by others and cannot be made private (" +
                                      ErrnoText(err) + ")",
                                  log))
                    return std::nullopt;
                break;
        }
        // O_EXCL refuses anything already at the path, so a key made by another process in the
        // meantime is not overwritten; the next pass reads what is there instead.
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            log("PreferenceStore: cannot create device key " + path + ": " + ErrnoText(errno));
            return std::nullopt;
        }
        crypto_kdf_keygen(key.data());
        // fsync comes before the key is handed out: rows sealed with a key that a power cut then
        // lost could never be opened again.
        const bool ok = WriteAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
        const int writeErr = errno;
        ::close(fd);
        if (!ok) {
            // Only our own half-written file is removed; it never held a key in use.
            ::unlink(path.c_str());
            sodium_memzero(key.data(), key.size());
            log("PreferenceStore: cannot write device key " + path + ": " + ErrnoText(writeErr));
            return std::nullopt;
        }
        SyncDirectoryOf(path);
        return key;
    }
    // Reached only when all three passes lost the race to create the file.
    log("PreferenceStore: device key " + path + " keeps changing; giving up");
    return std::nullopt;
}

// The numbers 1, 2 and 3 select independent subkeys. They are part of the stored format:
// renumbering them would change row ids and stop old names and values from opening.
StoreCipher::StoreCipher(const DeviceKey& deviceKey) {
    crypto_kdf_derive_from_key(hashKey_.data(), hashKey_.size(), 1, kKdfContext, deviceKey.data());
    crypto_kdf_derive_from_key(valueKey_.data(), valueKey_.size(), 2, kKdfContext,
                               deviceKey.data());
    crypto_kdf_derive_from_key(nameKey_.data(), nameKey_.size(), 3, kKdfContext, deviceKey.data());
}

StoreCipher::~StoreCipher() {
    sodium_memzero(hashKey_.data(), hashKey_.size());
    sodium_memzero(valueKey_.data(), valueKey_.size());
    sodium_memzero(nameKey_.data(), nameKey_.size());
}

// A keyed BLAKE2b hash: the same name under the same device key gives the same 32 bytes, so a row
// can be found without its name in clear.
Bytes StoreCipher::Id(std::string_view name) const {
    Bytes id(kIdBytes);
    crypto_generichash(id.data(), id.size(), reinterpret_cast<const unsigned char*>(name.data()),
                       name.size(), hashKey_.data(), hashKey_.size());
    return id;
}

// The id of a fixed name stays the same for one device key and differs under another. The length
// 25 is the \x01 byte plus 24 characters and has to follow the literal if that changes.
Bytes StoreCipher::KeyCheck() const {
    // Kept in a table of its own, so a key of the same name does not clash.
    return Id(std::string_view("\x01velmora-device-key-check", 25));
}

namespace {

// Lays out nonce, ciphertext and tag in one blob: 5 plain bytes become 24 + 5 + 16 = 45. The nonce
// is random for each call, so sealing the same text twice gives different blobs. The id is
// authenticated but not stored in the blob, so a blob moved to another row does not open.
Bytes Seal(std::string_view plain, const Bytes& id, const DeviceKey& key) {
    Bytes out(kNonceBytes + plain.size() + kTagBytes);
    randombytes_buf(out.data(), kNonceBytes);
    unsigned long long sealedSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        out.data() + kNonceBytes, &sealedSize, reinterpret_cast<const unsigned char*>(plain.data()),
        plain.size(), id.data(), id.size(), nullptr, out.data(), key.data());
    out.resize(kNonceBytes + size_t(sealedSize));
    return out;
}

std::optional<std::string> Unseal(const void* sealed, size_t size, const Bytes& id,
                                  const DeviceKey& key) {
    // Also keeps the subtraction below from wrapping round. Exactly 40 bytes is the size of a
    // sealed empty string, which opens as "" and not as nullopt.
    if (sealed == nullptr || size < kNonceBytes + kTagBytes) return std::nullopt;
    const auto* in = static_cast<const unsigned char*>(sealed);
    std::string plain(size - kNonceBytes - kTagBytes, '\0');
    unsigned long long plainSize = 0;
    // Nonzero means that the tag did not match: another key, another id or a changed byte. No
    // partial text is returned.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &plainSize, nullptr, in + kNonceBytes,
            size - kNonceBytes, id.data(), id.size(), in, key.data()) != 0) {
        return std::nullopt;
    }
    plain.resize(size_t(plainSize));
    return plain;
}

}  // namespace

// Names and values use different subkeys, so a sealed name put in a value's place under the same
// id fails to open.
Bytes StoreCipher::SealValue(std::string_view plain, const Bytes& id) const {
    return Seal(plain, id, valueKey_);
}

Bytes StoreCipher::SealName(std::string_view plain, const Bytes& id) const {
    return Seal(plain, id, nameKey_);
}

std::optional<std::string> StoreCipher::OpenValue(const void* sealed, size_t size,
                                                  const Bytes& id) const {
    return Unseal(sealed, size, id, valueKey_);
}

std::optional<std::string> StoreCipher::OpenName(const void* sealed, size_t size,
                                                 const Bytes& id) const {
    return Unseal(sealed, size, id, nameKey_);
}

}  // namespace velmora::store_detail
