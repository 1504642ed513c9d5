// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names of the files the window and the commands share in the working directory
// (native file names, appended to the directory's path).

namespace shop {

inline constexpr const char* kSettingsFile = "/店长设置.ini";
inline constexpr const char* kPaipaiListFile = "/拍拍排名.txt";
inline constexpr const char* kTaobaoListFile = "/淘宝排名.txt";
inline constexpr const char* kControlStateFile = "/排名.txt";
// The browser's profile: cookies and site data of the logins (a folder).
inline constexpr const char* kBrowserProfileFolder = "/浏览器资料";

}  // namespace shop
