# The product's version, one place for everything that shows or embeds it (the app information
# screen, the Windows program's version resource).
set(BRUMELO_VERSION_NAME 1.2.5)
set(BRUMELO_BUILD_NUMBER 98)
