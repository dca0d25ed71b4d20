#include <QFile>
#include <QTemporaryDir>

#include "backend_fixture.h"
#include "core/backend/fallback_credential_store.h"
#include "core/backend/file_credential_store.h"
#include "support/file_mode.h"
#include "support/log_capture.h"

namespace brumelo::test {
namespace {

constexpr auto kKey = "sb-project-auth-token";

TEST(FileCredentialStoreTest, KeepsTheSecretInAFileOnlyTheOwnerCanRead) {
  QTemporaryDir dir;
  FileCredentialStore store(dir.path());
  EXPECT_FALSE(await(store.read(kKey)));
  await(store.write(kKey, "secret-1"));
  await(store.write(kKey, "secret-2"));
  EXPECT_EQ(await(store.read(kKey)), QByteArray("secret-2"));
  const auto permissions = QFile::permissions(store.filePath(kKey));
  EXPECT_EQ(permissions & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // A file left open to others by an older version is tightened when it is read.
  ASSERT_TRUE(setFileMode(store.filePath(kKey), 0644));
  EXPECT_EQ(await(store.read(kKey)), QByteArray("secret-2"));
  EXPECT_EQ(fileMode(store.filePath(kKey)), 0600);
  await(store.remove(kKey));
  await(store.remove(kKey));  // removing what is gone is no error
  EXPECT_FALSE(QFile::exists(store.filePath(kKey)));
  EXPECT_THROW(await(store.write("../outside", "x")), AppException);
}

TEST(FallbackCredentialStoreTest, UsesThePrivateFileOnlyWhileTheCredentialStoreIsUnavailable) {
  QTemporaryDir dir;
  auto keychain = std::make_shared<MemoryCredentialStore>();
  auto file = std::make_shared<FileCredentialStore>(dir.path());
  FallbackCredentialStore store(keychain, file);

  keychain->unavailable = true;
  LogCapture logs;
  await(store.write(kKey, "from-file"));
  EXPECT_TRUE(QFile::exists(file->filePath(kKey)));
  EXPECT_EQ(await(store.read(kKey)), QByteArray("from-file"));
  EXPECT_EQ(logs.count("[Auth] Credential store unavailable, using a private file: "), 1);

  // Once the credential store answers, it holds the secret and the file goes.
  keychain->unavailable = false;
  EXPECT_EQ(await(store.read(kKey)), QByteArray("from-file"));  // still found in the file
  await(store.write(kKey, "from-keychain"));
  EXPECT_EQ(keychain->secrets.value(kKey), "from-keychain");
  EXPECT_FALSE(QFile::exists(file->filePath(kKey)));
  EXPECT_EQ(await(store.read(kKey)), QByteArray("from-keychain"));

  await(store.remove(kKey));
  EXPECT_FALSE(await(store.read(kKey)));
}

}  // namespace
}  // namespace brumelo::test
