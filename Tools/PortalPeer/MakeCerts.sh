#!/bin/sh
# The loopback portal's test certificates, made once per build tree and never
# committed: a test CA and the portal's certificate (127.0.0.1 and
# portal.orvane.example), a certificate from the same CA for another name, and
# a second, unrelated CA with a certificate for the right names.
# Usage: MakeCerts.sh <openssl> <folder>
set -eu
openssl=$1
dir=$2
umask 077
mkdir -p "$dir"
cd "$dir"
days=3650
newkey="-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"

ca() { # name, subject
  # shellcheck disable=SC2086
  "$openssl" req -x509 $newkey -keyout "$1.key" -out "$1.pem" -days $days -subj "/CN=$2" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
}

leaf() { # name, CA name, serial, common name, subject alternative names
  cat >"$1.ext" <<END
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature
extendedKeyUsage=serverAuth
subjectAltName=$5
END
  # shellcheck disable=SC2086
  "$openssl" req $newkey -keyout "$1.key" -out "$1.csr" -subj "/CN=$4" 2>/dev/null
  "$openssl" x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2.key" -set_serial "$3" -days $days \
    -extfile "$1.ext" -out "$1.pem" 2>/dev/null
  rm -f "$1.csr" "$1.ext"
}

ca ca "Orvane Test Portal CA"
ca other-ca "Unrelated Test CA"
leaf peer ca 2 portal.orvane.example "IP:127.0.0.1,DNS:portal.orvane.example"
leaf wrong-name ca 3 wrong.orvane.example "DNS:wrong.orvane.example"
leaf other-peer other-ca 4 portal.orvane.example "IP:127.0.0.1,DNS:portal.orvane.example"
# The stamp goes last: an interrupted run is made again whole.
: >made
