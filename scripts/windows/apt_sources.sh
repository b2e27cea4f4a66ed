# Source packages through an apt configuration of our own, whose deb-src
# entries come from the machine's own apt sources; sourced, not run.
#
# Debian ships no Windows builds of the libraries that the cross build needs,
# so they are built from Debian's source packages. The machine's apt
# configuration already says which archives it uses; the same archives give
# the sources. The machine's configuration itself is never changed: the
# entries go into a folder of our own, with its own package lists.
#
# Use (as openssl.sh does):
#   source scripts/windows/apt_sources.sh
#   apt_sources_prepare "$QUARTO_CACHE_DIR/apt-src"        # the list and its update
#   apt-get $(apt_sources_options "$QUARTO_CACHE_DIR/apt-src") source NAME=VERSION

# Prints one "deb-src" line (one-line format) for each "deb" entry of the apt
# configuration in ETC_DIR (default /etc/apt): the "deb" lines of sources.list
# and sources.list.d/*.list, and the deb822 stanzas of sources.list.d/*.sources
# whose Types include deb (every URI and suite of a stanza, its Signed-By,
# Architectures and Trusted fields as options; "Enabled: no" is skipped). Each
# entry once, in the order found. Prints nothing when there is none.
apt_sources_from_machine() {
  local etc="${1:-/etc/apt}"
  local lists=() stanzas=() file
  [ -f "$etc/sources.list" ] && lists+=("$etc/sources.list")
  for file in "$etc"/sources.list.d/*.list; do
    [ -f "$file" ] && lists+=("$file")
  done
  for file in "$etc"/sources.list.d/*.sources; do
    [ -f "$file" ] && stanzas+=("$file")
  done
  {
    [ ${#lists[@]} -eq 0 ] || awk '
      { sub(/#.*/, "") }
      $1 == "deb" { $1 = "deb-src"; print }
    ' "${lists[@]}"
    [ ${#stanzas[@]} -eq 0 ] || awk '
      function flush(   u, s, n, m, uris, suites, options) {
        if (types ~ /(^| )deb( |$)/ && tolower(enabled) != "no" && uri != "" && suite != "") {
          options = ""
          if (signed != "") options = options " signed-by=" signed
          if (arches != "") { gsub(/ +/, ",", arches); options = options " arch=" arches }
          if (trusted != "") options = options " trusted=" trusted
          if (options != "") options = "[" substr(options, 2) "] "
          n = split(uri, uris, " "); m = split(suite, suites, " ")
          for (u = 1; u <= n; u++)
            for (s = 1; s <= m; s++)
              print "deb-src " options uris[u] " " suites[s] (components == "" ? "" : " " components)
        }
        types = enabled = uri = suite = components = signed = arches = trusted = ""
        field = ""
      }
      FNR == 1 { flush() }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      # A continuation line belongs to the field above (a key block in
      # Signed-By, say); only its first line, a file name, is taken.
      /^[ \t]/ { if (field == "signed-by") signed = ""; next }
      {
        field = tolower($0); sub(/:.*/, "", field)
        value = $0; sub(/^[^:]*:[ \t]*/, "", value); sub(/[ \t]+$/, "", value)
        gsub(/[ \t]+/, " ", value)
        if (field == "types") types = value
        else if (field == "enabled") enabled = value
        else if (field == "uris") uri = value
        else if (field == "suites") suite = value
        else if (field == "components") components = value
        else if (field == "signed-by") signed = value
        else if (field == "architectures") arches = value
        else if (field == "trusted") trusted = value
      }
      END { flush() }
    ' "${stanzas[@]}"
  } | awk '!seen[$0]++'
}

# The apt options that use the configuration in DIR instead of the machine's.
apt_sources_options() {
  local dir="$1"
  echo -o "Dir::Etc::sourcelist=$dir/sources.list" -o Dir::Etc::sourceparts=- \
    -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache" \
    -o APT::Sandbox::User=root
}

# Writes DIR/sources.list from the machine's configuration (ETC_DIR, default
# /etc/apt) and fetches its package lists. Fails with a message naming what
# was read when the machine has no "deb" entry.
apt_sources_prepare() {
  local dir="$1" etc="${2:-/etc/apt}" entries
  entries="$(apt_sources_from_machine "$etc")"
  if [ -z "$entries" ]; then
    echo "windows: the machine's apt configuration has no \"deb\" entry to take the sources from" \
      "(read $etc/sources.list, $etc/sources.list.d/*.list and *.sources);" \
      "add the Debian archive the machine installs from" >&2
    return 1
  fi
  mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial"
  printf '%s\n' "$entries" >"$dir/sources.list"
  # shellcheck disable=SC2046
  apt-get $(apt_sources_options "$dir") update -qq >&2 || {
    echo "windows: apt-get update of the source lists in $dir/sources.list failed" >&2
    return 1
  }
}
