#!/usr/bin/env bash
# The explorer's 3D view and its "nearest ..." control in real headless
# Chromium (WebGL through its software renderer): tests/explorer_space.py
# driven by explorer_test.sh's server. $1 is the build directory.
exec bash "$(dirname "$0")/explorer_test.sh" "${1:?usage: explorer_space_test.sh BUILD_DIR}" explorer_space.py
