#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's prefix; exits with its exit code.
source "$(dirname "$0")/wine-env.sh"
yaxo_wine_prepare
exec wine "$@"
