// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The JSON object that a post to a test server carried.

#include <QJsonObject>

#include "support/core/local_server.h"

namespace shop::testing {

// The body of `post` read as a JSON object; a body that is no JSON fails the test.
QJsonObject json_body(const test_support::RecordedRequest& post);

}  // namespace shop::testing
