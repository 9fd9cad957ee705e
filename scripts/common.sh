# Shared by scripts/test and scripts/demo: install what is missing, build,
# and bring up the Firebird server. Source it; it defines functions only.

PS_PACKAGES=(cmake make g++ pkg-config
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libgtest-dev libbenchmark-dev fonts-dejavu-core poppler-utils)

ps_install_packages() {
  local missing=() p
  for p in "${PS_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them as root: apt-get install ${missing[*]}" >&2
    return 1
  fi
  echo "Installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Extra arguments go to cmake's configure step.
ps_build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build build -j "$(nproc)"
}

ps_port_open() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }

# Tries the password by creating (and dropping) a scratch database through the server.
ps_password_works() {
  local pw=$1 scratch
  scratch=$(mktemp -u /tmp/ps-pwcheck-XXXXXX.fdb)
  if printf "create database '127.0.0.1:%s' user 'SYSDBA' password '%s';\ndrop database;\n" "$scratch" "$pw" \
      | isql-fb -q -b >/dev/null 2>&1; then
    return 0
  fi
  rm -f "$scratch"
  return 1
}

# A Firebird server on 127.0.0.1:3050 whose SYSDBA password is $1.
ps_ensure_server() {
  local want=$1 i
  if ! ps_port_open; then
    echo "Starting the Firebird server"
    setsid /usr/sbin/firebird </dev/null >/dev/null 2>&1 &
    for i in $(seq 1 50); do ps_port_open && break; sleep 0.2; done
    ps_port_open || { echo "The Firebird server did not start listening on 127.0.0.1:3050" >&2; return 1; }
  fi
  ps_password_works "$want" && return 0

  # The Debian package sets a random password and notes it here.
  local file=/etc/firebird/3.0/SYSDBA.password current
  current=$(sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$file" 2>/dev/null | tail -n 1)
  if [ -z "$current" ] || ! ps_password_works "$current"; then
    echo "Cannot set SYSDBA's password: the current one is not in $file" >&2
    return 1
  fi
  local scratch
  scratch=$(mktemp -u /tmp/ps-pwset-XXXXXX.fdb)
  printf "create database '127.0.0.1:%s' user 'SYSDBA' password '%s';\nalter user SYSDBA password '%s';\ncommit;\ndrop database;\n" \
    "$scratch" "$current" "$want" | isql-fb -q -b >/dev/null
  sed -i "s/^ISC_PASSWORD=.*/ISC_PASSWORD=\"$want\"/" "$file"
  ps_password_works "$want" || { echo "Setting SYSDBA's password failed" >&2; return 1; }
  echo "SYSDBA's password set to the configured one"
}
