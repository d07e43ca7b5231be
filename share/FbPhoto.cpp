// FbPhoto.cpp - the photo-share controller's callbacks (log-in, share outcome).
// The share itself comes later; for now every outcome changes nothing.
#include "ads/Plugins.h"

void Cmake_fb_photo::onLogin(bool, const std::string&) {}
void Cmake_fb_photo::onSharedSuccess(const std::string&) {}
void Cmake_fb_photo::onSharedFailed(const std::string&) {}
void Cmake_fb_photo::onSharedCancel() {}
void Cmake_fb_photo::onAPI(const std::string&, const std::string&) {}
void Cmake_fb_photo::onPermission(bool, const std::string&) {}
void Cmake_fb_photo::onFetchFriends(bool, const std::string&) {}
void Cmake_fb_photo::onRequestInvitableFriends(const std::string&) {}
void Cmake_fb_photo::onInviteFriendsWithInviteIdsResult(bool, const std::string&) {}
void Cmake_fb_photo::onInviteFriendsResult(bool, const std::string&) {}
void Cmake_fb_photo::onGetUserInfo(const std::string&) {}
