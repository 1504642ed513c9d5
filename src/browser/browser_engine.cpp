// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/browser_engine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <cstdio>
#include <filesystem>

#include "config/working_files.h"
#include "web/file_store.h"

namespace shop {
namespace {

QWebEngineProfile* open_profile = nullptr;
bool sandbox_note_given = false;

bool running_as_root() {
  return ::geteuid() == 0;
}

void append_flag(QByteArray& flags, const QByteArray& flag) {
  if (!flags.split(' ').contains(flag)) {
    flags += (flags.isEmpty() ? "" : " ") + flag;
  }
}

// Created owner-only when missing (never open to others for a moment), and made
// owner-only when it was not.
QString private_folder(const std::filesystem::path& folder) {
  ::mkdir(folder.c_str(), S_IRWXU);
  ::chmod(folder.c_str(), S_IRWXU);
  return QFile::decodeName(folder.native().c_str());
}

}  // namespace

void prepare_browser_engine() {
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  append_flag(flags, "--disable-background-timer-throttling");
  append_flag(flags, "--disable-renderer-backgrounding");
  if (running_as_root()) {
    append_flag(flags, "--no-sandbox");  // browser_profile() says so once
  }
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // The engine's report of the graphics it found is no news to a seller.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

QWebEngineProfile& browser_profile() {
  if (open_profile != nullptr) {
    return *open_profile;
  }
  if (running_as_root() && !sandbox_note_given) {
    sandbox_note_given = true;
    std::fputs("shopkeeper: running as root: the browser engine runs without its sandbox\n",
               stderr);
  }
  const QString folder = private_folder(working_directory_file(kBrowserProfileFolder));
  open_profile = new QWebEngineProfile(QStringLiteral("shopkeeper"));
  open_profile->setPersistentStoragePath(folder);
  open_profile->setCachePath(folder + QStringLiteral("/cache"));
  // Result pages are read afresh on every run; nothing of them is worth keeping.
  open_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
  // Marketplaces keep a login in session cookies: they must survive the process.
  open_profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
  return *open_profile;
}

void close_browser_profile() {
  delete open_profile;
  open_profile = nullptr;
}

}  // namespace shop
