/* The floor for `fenwold local backup` and `fenwold local export`: the
 * same statements through the same SQLite library inside one read
 * transaction, writing the same bytes through one fixed buffer into the
 * output the way fenwold keeps a file whole: a temporary file in the
 * output's folder, flushed to disk, renamed over the output, the folder
 * flushed. The texts of the migrations are constants of fenwold; the
 * benchmark hands them over as the JSON text fenwold writes for them. It
 * covers what the benchmark's replicas hold (no farm, so both sync counts
 * are 0), and the benchmark checks its output against fenwold's before
 * timing either.
 *
 *   local_backup_peer REPLICA OUTPUT backup MIGRATIONS_JSON
 *   local_backup_peer REPLICA OUTPUT json|ndjson
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <math.h>
#include <sodium.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* The buffer size bounds the memory held for output however large the replica is; max_tables
   bounds how many table names read_schema keeps. */
enum { buffer_size = 64 * 1024, max_tables = 256 };

static char buffer[buffer_size];
/* Bytes of `buffer` waiting to be written. They reach the file when a later piece does not fit or
   when main flushes at the end. */
static size_t buffered;
static int output = -1;

/* A write may take fewer bytes than asked, so the loop resumes at `done`. An error ends the
   process before main's rename, which leaves the old output in place. */
static void flush_buffer(void) {
  size_t done = 0;
  while (done < buffered) {
    const ssize_t count = write(output, buffer + done, buffered - done);
    if (count <= 0) {
      exit(1);
    }
    done += (size_t)count;
  }
  buffered = 0;
}

static void put(const char* bytes, size_t size) {
  /* Flushing first keeps the bytes in order. With 65,000 buffered and 1,000 more, the sum passes
     65,536, so the old bytes go out and the new ones start an empty buffer. */
  if (buffered + size > buffer_size) {
    flush_buffer();
  }
  /* A piece larger than the whole buffer bypasses it. The test above has then already emptied the
     buffer, so nothing is overtaken. */
  if (size > buffer_size) {
    if (write(output, bytes, size) != (ssize_t)size) {
      exit(1);
    }
    return;
  }
  memcpy(buffer + buffered, bytes, size);
  buffered += size;
}

static void put_text(const char* text) { put(text, strlen(text)); }

static void put_json_string(const char* bytes, size_t size) {
  static const char hex[] = "0123456789abcdef";
  put("\"", 1);
  /* `run` is the start of the bytes not yet written. Unescaped stretches are copied in one piece:
     for a"b the calls write a, then the escaped quote, then b. */
  size_t run = 0;
  for (size_t at = 0; at < size; ++at) {
    const unsigned char byte = (unsigned char)bytes[at];
    /* Bytes from 0x80 up pass unchanged, so UTF-8 text stays as it is. */
    if (byte >= 0x20 && byte != '"' && byte != '\\') {
      continue;
    }
    put(bytes + run, at - run);
    run = at + 1;
    char escape[6] = {'\\', 0};
    switch (byte) {
      case '"': escape[1] = '"'; break;
      case '\\': escape[1] = '\\'; break;
      case '\b': escape[1] = 'b'; break;
      case '\f': escape[1] = 'f'; break;
      case '\n': escape[1] = 'n'; break;
      case '\r': escape[1] = 'r'; break;
      case '\t': escape[1] = 't'; break;
      default: {
        const char unicode[6] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]};
        put(unicode, 6);
        /* Inside the switch this continues the for loop, skipping the two-byte write below. */
        continue;
      }
    }
    put(escape, 2);
  }
  put(bytes + run, size - run);
  put("\"", 1);
}

static void put_cstring(const char* text) { put_json_string(text, strlen(text)); }

static void put_int(long long number) {
  char digits[24];
  put(digits, (size_t)snprintf(digits, sizeof digits, "%lld", number));
}

/* The shortest digits that read back to `number`, written as fenwold
 * writes floats: plain while the point stays within 16 digits of the
 * first one (or at most 4 zeros after it), ".0" after an integral value,
 * else with an exponent. */
static void put_double(double number) {
  /* JSON has no spelling for NaN or infinity. */
  if (!isfinite(number)) {
    put_text("null");
    return;
  }
  if (number == 0) {
    /* Negative zero compares equal to 0, so its sign has to come from signbit. */
    put_text(signbit(number) ? "-0.0" : "0.0");
    return;
  }
  char scientific[40];
  /* Tries 1 to 17 significant digits and stops at the first text that reads back equal; 17 are
     enough for any double. For 4.5 one digit reads back as 4, so the loop goes on to "4.5e+00". */
  for (int precision = 0; precision < 17; ++precision) {
    snprintf(scientific, sizeof scientific, "%.*e", precision, fabs(number));
    if (strtod(scientific, NULL) == fabs(number)) {
      break;
    }
  }
  char digits[24];
  int length = 0;
  const char* mark = strchr(scientific, 'e');
  for (const char* at = scientific; at < mark; ++at) {
    if (*at != '.') {
      digits[length++] = *at;
    }
  }
  /* The number of digits before the decimal point: "4.5e+00" gives digits 45 and point 1,
     "1.2e-04" gives digits 12 and point -3. */
  const int point = atoi(mark + 1) + 1;
  if (signbit(number)) {
    put("-", 1);
  }
  if (point >= length && point <= 16) {
    /* Whole values are filled up with zeros: 1200 has digits 12 and point 4, so it is written as
       12, 00 and .0. */
    put(digits, (size_t)length);
    for (int zero = length; zero < point; ++zero) {
      put("0", 1);
    }
    put(".0", 2);
  } else if (point > 0 && point <= 16) {
    /* The point falls inside the digits: 45 with point 1 becomes 4.5. */
    put(digits, (size_t)point);
    put(".", 1);
    put(digits + point, (size_t)(length - point));
  } else if (point <= 0 && point > -5) {
    /* A point of -3 means three zeros after the decimal point, so digits 12 become 0.00012. */
    put("0.", 2);
    for (int zero = point; zero < 0; ++zero) {
      put("0", 1);
    }
    put(digits, (size_t)length);
  } else {
    /* Outside the plain range one digit precedes the point, so the exponent is `point - 1`. A
       single digit takes no point: 1e-06 has point -5 and becomes 1e-6. */
    put(digits, 1);
    if (length > 1) {
      put(".", 1);
      put(digits + 1, (size_t)(length - 1));
    }
    char exponent[8];
    put(exponent, (size_t)snprintf(exponent, sizeof exponent, "e%d", point - 1));
  }
}

static sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = NULL;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, NULL) != SQLITE_OK) {
    exit(1);
  }
  return statement;
}

/* Returns NULL for an SQL null. The text belongs to SQLite and lasts only until the statement
   steps again or is finalized. */
static const char* column_text(sqlite3_stmt* statement, int index) {
  return (const char*)sqlite3_column_text(statement, index);
}

/* Filled by read_schema in schema order. Both writers loop over it afterwards, so read_schema has
   to run first. */
static char* tables[max_tables];
static int table_count;
/* Started and fed by read_schema on either path, but finished only by write_export. */
static crypto_hash_sha256_state schema_hash;

/* Writes the schema list (when `write_it`), keeps the table names and
 * hashes the entries. */
static void read_schema(sqlite3* db, int write_it) {
  /* The fixed ordering matters twice: it sets the order of the output and of the bytes that are
     hashed. */
  sqlite3_stmt* statement = prepare(
      db,
      "select type, name, tbl_name as table_name, sql from sqlite_master where name not like "
      "'sqlite_%' order by type, name");
  crypto_hash_sha256_init(&schema_hash);
  int first = 1;
  if (write_it) {
    put("[", 1);
  }
  while (sqlite3_step(statement) == SQLITE_ROW) {
    /* Skipping nameless entries guarantees that `fields[1]` is not null where it is copied and
       written below. */
    if (sqlite3_column_type(statement, 1) == SQLITE_NULL) {
      continue;
    }
    const char* fields[4];
    for (int index = 0; index < 4; ++index) {
      fields[index] = column_text(statement, index);
    }
    const char* type = fields[0] ? fields[0] : "";
    if (strcmp(type, "table") == 0 && table_count < max_tables) {
      /* Copied because the column text is gone after the next step. */
      tables[table_count++] = strdup(fields[1]);
    }
    /* Zero ends the first three fields and 0xff the fourth. Without separators, "ab" then "c"
       would hash like "a" then "bc". */
    static const unsigned char zero = 0, end = 0xff;
    for (int index = 0; index < 4; ++index) {
      /* A null field is hashed as an empty string, though the JSON below leaves out a null table
         name or sql. */
      const char* field = index == 0 ? type : fields[index] ? fields[index] : "";
      crypto_hash_sha256_update(&schema_hash, (const unsigned char*)field, strlen(field));
      crypto_hash_sha256_update(&schema_hash, index == 3 ? &end : &zero, 1);
    }
    /* Names and hash are needed in both modes, so the early exit comes after them. */
    if (!write_it) {
      continue;
    }
    put_text(first ? "{\"object_type\":" : ",{\"object_type\":");
    first = 0;
    put_cstring(type);
    put_text(",\"name\":");
    put_cstring(fields[1]);
    if (fields[2]) {
      put_text(",\"table_name\":");
      put_cstring(fields[2]);
    }
    if (fields[3]) {
      put_text(",\"sql\":");
      put_cstring(fields[3]);
    }
    put("}", 1);
  }
  if (write_it) {
    put("]", 1);
  }
  sqlite3_finalize(statement);
}

/* Quotes an SQL identifier by doubling its inner quotes: a"b becomes "a""b". The caller frees the
   result. */
static char* quoted(const char* name) {
  /* Room for the worst case, a name made only of quotes: two bytes per character, the two outer
     quotes and the terminator. */
  char* text = malloc(2 * strlen(name) + 3);
  char* at = text;
  *at++ = '"';
  for (const char* c = name; *c; ++c) {
    *at++ = *c;
    if (*c == '"') {
      *at++ = '"';
    }
  }
  *at++ = '"';
  *at = 0;
  return text;
}

/* Compares column indexes by the names they stand for; qsort_r passes the name array as the third
   argument. */
static int by_name(const void* left, const void* right, void* names) {
  const char** column_names = names;
  return strcmp(column_names[*(const int*)left], column_names[*(const int*)right]);
}

static void write_rows(sqlite3* db, const char* table) {
  char* name = quoted(table);
  char sql[600];
  snprintf(sql, sizeof sql, "SELECT * FROM %s;", name);
  free(name);
  sqlite3_stmt* statement = prepare(db, sql);
  const int columns = sqlite3_column_count(statement);
  const char* names[128];
  int order[128];
  char* openings[128];
  for (int index = 0; index < columns; ++index) {
    names[index] = sqlite3_column_name(statement, index);
    order[index] = index;
  }
  /* Sorts indexes, not columns, so members come out in byte order of their names while values are
     still fetched by position. Columns b, a give the order 1, 0. */
  qsort_r(order, (size_t)columns, sizeof order[0], by_name, names);
  for (int at = 0; at < columns; ++at) {
    /* The four extra bytes are two quotes, the colon and the terminator. Building the openings
       once spares that work for every row. */
    openings[at] = malloc(strlen(names[order[at]]) + 4);
    sprintf(openings[at], "\"%s\":", names[order[at]]);
  }
  put("[", 1);
  int first = 1;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    put(first ? "{" : ",{", first ? 1 : 2);
    first = 0;
    for (int at = 0; at < columns; ++at) {
      const int index = order[at];
      if (at > 0) {
        put(",", 1);
      }
      put_text(openings[at]);
      switch (sqlite3_column_type(statement, index)) {
        case SQLITE_INTEGER:
          put_int(sqlite3_column_int64(statement, index));
          break;
        case SQLITE_FLOAT:
          put_double(sqlite3_column_double(statement, index));
          break;
        case SQLITE_TEXT:
          put_json_string(column_text(statement, index),
                          (size_t)sqlite3_column_bytes(statement, index));
          break;
        default:
          /* Nulls and blobs both end up here. */
          put_text("null");
      }
    }
    put("}", 1);
  }
  put("]", 1);
  for (int at = 0; at < columns; ++at) {
    free(openings[at]);
  }
  sqlite3_finalize(statement);
}

static void write_backup(sqlite3* db, const char* migrations_file) {
  put_text("{\"format_version\":\"1.0.0\",\"replica_db_version\":\"0.1.0-alpha.2\",\"schema\":");
  /* Must come before the data section, which loops over the table names it collects. */
  read_schema(db, 1);
  put_text(",\"migrations\":");
  FILE* migrations = fopen(migrations_file, "rb");
  if (!migrations) {
    exit(1);
  }
  char chunk[4096];
  size_t count = 0;
  /* The file already holds JSON, so it is copied through without escaping. */
  while ((count = fread(chunk, 1, sizeof chunk, migrations)) > 0) {
    put(chunk, count);
  }
  fclose(migrations);
  put_text(",\"data\":[");
  for (int table = 0; table < table_count; ++table) {
    put_text(table == 0 ? "{\"name\":" : ",{\"name\":");
    put_cstring(tables[table]);
    put_text(",\"rows\":");
    write_rows(db, tables[table]);
    put("}", 1);
  }
  put_text("]}");
}

static long long row_count(sqlite3* db, const char* table) {
  char* name = quoted(table);
  char sql[600];
  snprintf(sql, sizeof sql, "select count(1) as count from %s", name);
  free(name);
  sqlite3_stmt* statement = prepare(db, sql);
  const long long count =
      sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
  sqlite3_finalize(statement);
  return count;
}

static void write_export(sqlite3* db, int pretty) {
  /* Writes nothing here; it only collects the table names and the hash. */
  read_schema(db, 0);
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&schema_hash, digest);
  char hash[2 * crypto_hash_sha256_BYTES + 1];
  for (size_t at = 0; at < sizeof digest; ++at) {
    /* Each call writes two digits and a terminator, which the next call overwrites; the last one
       stays, hence the extra byte in `hash`. */
    snprintf(hash + 2 * at, 3, "%02x", digest[at]);
  }
  const char* source = "local replica \xc2\xb7 local first";
  if (pretty) {
    put_text("{\n  \"backup_format_version\": \"1.0.0\",\n  \"export_version\": \"1\",\n"
             "  \"kind\": \"local_export_manifest_v1\",\n"
             "  \"replica_db_version\": \"0.1.0-alpha.2\",\n  \"schema_hash\": \"");
    put_text(hash);
    put_text("\",\n  \"source\": \"");
    put_text(source);
    put_text("\",\n  \"sync\": {\n    \"expected_count\": 0,\n    \"pending_count\": 0\n  },\n"
             "  \"table_counts\": [");
    for (int table = 0; table < table_count; ++table) {
      put_text(table == 0 ? "\n    {\n      \"name\": " : ",\n    {\n      \"name\": ");
      put_cstring(tables[table]);
      put_text(",\n      \"row_count\": ");
      put_int(row_count(db, tables[table]));
      put_text("\n    }");
    }
    /* Without tables the bracket closes on the same line, giving an empty []. */
    put_text(table_count ? "\n  ]\n}" : "]\n}");
    return;
  }
  /* One object per line: the manifest, the sync status, then one count for each table. */
  put_text("{\"backup_format_version\":\"1.0.0\",\"export_version\":\"1\","
           "\"kind\":\"local_export_manifest\",\"replica_db_version\":\"0.1.0-alpha.2\","
           "\"schema_hash\":\"");
  put_text(hash);
  put_text("\",\"source\":\"");
  put_text(source);
  put_text("\"}\n{\"expected_count\":0,\"kind\":\"local_sync_status\",\"pending_count\":0}\n");
  for (int table = 0; table < table_count; ++table) {
    put_text("{\"kind\":\"local_table_count\",\"row_count\":");
    put_int(row_count(db, tables[table]));
    put_text(",\"table\":");
    put_cstring(tables[table]);
    put_text("}\n");
  }
}

int main(int argc, char** argv) {
  if (argc < 4 || sodium_init() < 0) {
    return 2;
  }
  const char* target = argv[2];
  const char* form = argv[3];
  const int backup = strcmp(form, "backup") == 0;
  if (backup && argc < 5) {
    return 2;
  }
  sqlite3* db = NULL;
  /* The open flags create nothing, so a missing replica fails. The transaction makes the schema,
     rows and counts come from one snapshot. */
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, NULL) != SQLITE_OK ||
      sqlite3_exec(db, "BEGIN", NULL, NULL, NULL) != SQLITE_OK) {
    return 1;
  }
  char staged[4096];
  /* Placing the temporary file beside the target keeps both on one file system, which rename
     needs. */
  snprintf(staged, sizeof staged, "%s.peer-tmp", target);
  output = open(staged, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (output < 0) {
    return 1;
  }
  if (backup) {
    write_backup(db, argv[4]);
  } else {
    write_export(db, strcmp(form, "json") == 0);
  }
  /* The last bytes are still in the buffer and must be written before the file is synced. */
  flush_buffer();
  /* Nothing was changed, so rolling back just ends the read. */
  sqlite3_exec(db, "ROLLBACK", NULL, NULL, NULL);
  sqlite3_close(db);
  /* The order matters: the contents reach the disk before the name points at them. The first
     failure stops the chain, so the target is not replaced by an unsynced file. */
  if (fsync(output) != 0 || close(output) != 0 || rename(staged, target) != 0) {
    return 1;
  }
  char folder[4096];
  /* The folder is the target up to its last slash: "out/a.json" gives "out", and a bare "a.json"
     gives ".". */
  snprintf(folder, sizeof folder, "%s", target);
  char* slash = strrchr(folder, '/');
  if (slash) {
    *slash = 0;
  } else {
    snprintf(folder, sizeof folder, ".");
  }
  const int directory = open(folder, O_RDONLY | O_DIRECTORY);
  /* Syncing the folder makes the rename itself durable. */
  if (directory < 0 || fsync(directory) != 0) {
    return 1;
  }
  close(directory);
  return 0;
}
