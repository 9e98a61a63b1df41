#!/usr/bin/env python3
"""Signs hot-update project manifests with Ed25519, through the openssl command.

  tools/sign-manifest.py new-key KEY.pem
      Makes a new private key in KEY.pem (mode 0600) and prints its public key (PEM), which
      the game gives to AssetsManagerEx:setManifestPublicKey.
  tools/sign-manifest.py public-key KEY.pem
      Prints the public key of KEY.pem.
  tools/sign-manifest.py sign KEY.pem MANIFEST [SIGNATURE]
      Writes the detached signature of MANIFEST's exact bytes (64 bytes) to SIGNATURE, by
      default MANIFEST + ".sig". Publish it beside the manifest: the game fetches it from the
      manifest's URL with ".sig" appended to the path. Sign the manifest as it is served;
      any later change to it, down to a byte, needs a new signature.
"""
import os
import subprocess
import sys


def openssl(*args):
    result = subprocess.run(["openssl", *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        sys.stderr.write(result.stderr.decode(errors="replace"))
        sys.exit("sign-manifest: openssl %s failed" % args[0])
    return result.stdout


def public_key(key):
    sys.stdout.write(openssl("pkey", "-in", key, "-pubout").decode())


def main(argv):
    if len(argv) == 3 and argv[1] == "new-key":
        key = argv[2]
        if os.path.exists(key):
            sys.exit("sign-manifest: %s exists already" % key)
        old = os.umask(0o077)
        try:
            openssl("genpkey", "-algorithm", "ed25519", "-out", key)
        finally:
            os.umask(old)
        public_key(key)
    elif len(argv) == 3 and argv[1] == "public-key":
        public_key(argv[2])
    elif len(argv) in (4, 5) and argv[1] == "sign":
        key, manifest = argv[2], argv[3]
        signature = argv[4] if len(argv) == 5 else manifest + ".sig"
        openssl("pkeyutl", "-sign", "-inkey", key, "-rawin", "-in", manifest, "-out", signature)
        if os.path.getsize(signature) != 64:
            sys.exit("sign-manifest: %s is not an Ed25519 key" % key)
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
