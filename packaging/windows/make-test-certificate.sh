#!/usr/bin/env bash
# A self-signed code-signing certificate for the build's own signatures,
# made anew in the build folder: its private key never leaves it. Windows
# trusts it only where it is installed as a trusted root and publisher.
# Usage: make-test-certificate.sh certificate.pem key.pem
set -euo pipefail
umask 077
openssl req -x509 -newkey rsa:3072 -sha256 -days 3650 -nodes \
  -subj "/CN=Orvane Touchpad test signing/O=Orvane" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
  -addext "basicConstraints=critical,CA:FALSE" \
  -keyout "$2" -out "$1" 2>/dev/null
