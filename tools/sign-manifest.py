#!/usr/bin/env python3
"""Signs hot-update project manifests with Ed25519, through the openssl command.

  tools/sign-manifest.py new-key KEY.pem
      Makes a new private key in KEY.pem (mode 0600) and prints its public key (PEM), which
      the game gives to AssetsManagerEx:setManifestPublicKey.
  tools/sign-manifest.py public-key KEY.pem
      Prints the public key of KEY.pem.
  tools/sign-manifest.py sign KEY.pem MANIFEST [SIGNATURE] [--assets DIR]
      Writes the detached signature of MANIFEST's exact bytes (64 bytes) to SIGNATURE, by
      default MANIFEST + ".sig". Publish it beside the manifest: the game fetches it from the
      manifest's URL with ".sig" appended to the path. Sign the manifest as it is served;
      any later change to it, down to a byte, needs a new signature.
      With --assets, MANIFEST is first rewritten with the SHA-256 digest of every asset
      ("sha256", beside its "md5"), read from DIR + the asset's path: the files as they are
      served below the manifest's "packageUrl". A game with a public key set refuses every
      asset without one. An asset whose file is missing, or whose "md5" is a digest that its
      file does not have, stops the signing.
"""
import hashlib
import json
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


def unique_members(pairs):
    # The game takes the first of repeated names, other JSON readers the last: refused.
    members = {}
    for name, value in pairs:
        if name in members:
            sys.exit("sign-manifest: the name %s is given twice" % json.dumps(name))
        members[name] = value
    return members


def is_md5_digest(text):
    return isinstance(text, str) and len(text) == 32 and all(c in "0123456789abcdefABCDEF" for c in text)


def add_asset_digests(manifest, directory):
    with open(manifest, "rb") as source:
        document = json.loads(source.read().decode("utf-8-sig"), object_pairs_hook=unique_members)
    assets = document.get("assets") if isinstance(document, dict) else None
    if not isinstance(assets, dict):
        sys.exit("sign-manifest: %s has no assets" % manifest)
    for key, entry in assets.items():
        if not isinstance(entry, dict):
            sys.exit("sign-manifest: the asset %s is not an object" % key)
        path = entry.get("path") if isinstance(entry.get("path"), str) else key
        if os.path.isabs(path) or ".." in path.replace("\\", "/").split("/"):
            sys.exit("sign-manifest: the asset %s lies outside the package: %s" % (key, path))
        try:
            with open(os.path.join(directory, path), "rb") as asset:
                content = asset.read()
        except OSError as error:
            sys.exit("sign-manifest: the asset %s cannot be read: %s" % (key, error))
        md5 = entry.get("md5")
        if is_md5_digest(md5) and md5.lower() != hashlib.md5(content).hexdigest():
            sys.exit("sign-manifest: the asset %s does not have the MD5 digest its manifest gives" % key)
        entry["sha256"] = hashlib.sha256(content).hexdigest()
    with open(manifest, "w", encoding="utf-8") as out:
        json.dump(document, out, indent=4, ensure_ascii=False)
        out.write("\n")


def main(argv):
    args = argv[1:]
    assets = None
    if "--assets" in args:
        at = args.index("--assets")
        if at + 1 >= len(args):
            sys.stderr.write(__doc__)
            return 2
        assets = args[at + 1]
        del args[at:at + 2]
    if len(args) == 2 and args[0] == "new-key" and assets is None:
        key = args[1]
        if os.path.exists(key):
            sys.exit("sign-manifest: %s exists already" % key)
        old = os.umask(0o077)
        try:
            openssl("genpkey", "-algorithm", "ed25519", "-out", key)
        finally:
            os.umask(old)
        public_key(key)
    elif len(args) == 2 and args[0] == "public-key" and assets is None:
        public_key(args[1])
    elif len(args) in (3, 4) and args[0] == "sign":
        key, manifest = args[1], args[2]
        signature = args[3] if len(args) == 4 else manifest + ".sig"
        if assets is not None:
            add_asset_digests(manifest, assets)
        openssl("pkeyutl", "-sign", "-inkey", key, "-rawin", "-in", manifest, "-out", signature)
        if os.path.getsize(signature) != 64:
            sys.exit("sign-manifest: %s is not an Ed25519 key" % key)
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
