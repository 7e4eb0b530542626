file(READ ${IN} SEED)
file(WRITE ${OUT} "// Generated from seed-month.json at build time.\n#include \"month/seed.h\"\nnamespace tolvenry::month {\nconst char* const RAW_DATA_JSON = R\"TOLVENRY_SEED(${SEED})TOLVENRY_SEED\";\n}\n")
