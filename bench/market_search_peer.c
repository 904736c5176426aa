/* The floor for `fenwold market search`: the same SQL through the same
 * SQLite library, writing the same bytes, with nothing else a C program
 * could leave out. It covers what the benchmark's replica holds (ASCII
 * text, a replica that was never synced, no search service), and the
 * benchmark checks its output against fenwold's before timing either.
 *
 *   market_search_peer REPLICA human|json|ndjson TERM...
 */
#include <math.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/uio.h>
#include <unistd.h>

/* A growable byte buffer that owns `data`. A zeroed value is a valid empty one, and the bytes
   carry no terminator unless one is added. */
typedef struct {
  char* data;
  size_t size;
  size_t capacity;
} Text;

static void grow(Text* text, size_t more) {
  if (text->size + more <= text->capacity) {
    return;
  }
  size_t capacity = text->capacity ? text->capacity : 4096;
  /* Doubling keeps the number of reallocations low: 5,000 bytes into an empty buffer get a
     capacity of 8,192. Since `data` may move, pointers into it do not survive an append. */
  while (capacity < text->size + more) {
    capacity *= 2;
  }
  text->data = realloc(text->data, capacity);
  if (!text->data) {
    abort();
  }
  text->capacity = capacity;
}

static void put(Text* text, const char* bytes, size_t size) {
  grow(text, size);
  memcpy(text->data + text->size, bytes, size);
  text->size += size;
}

/* Appends without the terminating zero, so `size` counts just the text. */
static void puts_(Text* text, const char* bytes) { put(text, bytes, strlen(bytes)); }

static void put_spaces(Text* text, size_t count) {
  grow(text, count);
  memset(text->data + text->size, ' ', count);
  text->size += count;
}

static void put_int(Text* text, long long number) {
  char digits[24];
  put(text, digits, (size_t)snprintf(digits, sizeof digits, "%lld", number));
}

/* Human text: control characters as \u{..}. */
static void put_shown(Text* text, const char* bytes, size_t size) {
  for (size_t at = 0; at < size; ++at) {
    const unsigned char byte = (unsigned char)bytes[at];
    if ((byte < 0x20 && byte != '\t') || byte == 0x7f) {
      char escape[12];
      put(text, escape, (size_t)snprintf(escape, sizeof escape, "\\u{%x}", byte));
    } else {
      put(text, bytes + at, 1);
    }
  }
}

static void put_json_string(Text* text, const char* bytes, size_t size) {
  put(text, "\"", 1);
  for (size_t at = 0; at < size; ++at) {
    const unsigned char byte = (unsigned char)bytes[at];
    if (byte == '"' || byte == '\\') {
      const char escape[2] = {'\\', (char)byte};
      put(text, escape, 2);
    } else if (byte < 0x20) {
      char escape[8];
      put(text, escape, (size_t)snprintf(escape, sizeof escape, "\\u%04x", byte));
    } else {
      put(text, bytes + at, 1);
    }
  }
  put(text, "\"", 1);
}

/* The shortest text that reads back to the number, with ".0" on whole ones. */
static void put_json_float(Text* text, double number) {
  char digits[32];
  int length = 0;
  /* Takes the first precision whose text reads back equal: for 4.5 one digit gives 4, two give
     4.5. Seventeen digits are enough for any finite double. */
  for (int precision = 1; precision <= 17; ++precision) {
    length = snprintf(digits, sizeof digits, "%.*g", precision, number);
    if (strtod(digits, NULL) == number) {
      break;
    }
  }
  put(text, digits, (size_t)length);
  /* Without a point or an exponent the text would read as an integer, so 12 becomes 12.0. */
  if (!strpbrk(digits, ".e")) {
    puts_(text, ".0");
  }
}

/* The price amount to two decimals without trailing zeros. */
static void put_short_amount(Text* text, double amount) {
  char digits[64];
  int length = snprintf(digits, sizeof digits, "%.2f", amount);
  /* Stripping stops at the point, so 100.00 loses just its decimals: 4.50 becomes 4.5, and 100.00
     becomes 100 once the point is dropped below. */
  while (length > 0 && digits[length - 1] == '0') {
    --length;
  }
  if (length > 0 && digits[length - 1] == '.') {
    --length;
  }
  put(text, digits, (size_t)length);
}

/* A borrowed view of bytes owned elsewhere, with no terminator of its own to rely on. A view of a
   result column is valid only until the statement steps again. */
typedef struct {
  const char* bytes;
  size_t size;
} Column;

/* For an SQL null the pointer is null and the size 0, so users must go by the size. */
static Column column(sqlite3_stmt* statement, int index) {
  Column text = {(const char*)sqlite3_column_text(statement, index),
                 (size_t)sqlite3_column_bytes(statement, index)};
  return text;
}

/* The range covers tab, newline, vertical tab, form feed and carriage return, independent of the
   locale. */
static int is_space(char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

/* The column trimmed; a null column is empty. */
static Column trimmed(sqlite3_stmt* statement, int index) {
  Column text = column(statement, index);
  /* The size is tested before the byte is read, which keeps a null column from being dereferenced.
     Trimming moves the view and leaves SQLite's text untouched. */
  while (text.size > 0 && is_space(text.bytes[0])) {
    ++text.bytes;
    --text.size;
  }
  while (text.size > 0 && is_space(text.bytes[text.size - 1])) {
    --text.size;
  }
  return text;
}

/* Result column positions. They must stay in the order of the select list in `head`, or values are
   read from the wrong column. */
enum { ID, KEY, CATEGORY, TITLE, SUMMARY, QTY_AMT, QTY_UNIT, QTY_LABEL, QTY_AVAIL, PRICE_AMT,
       PRICE_CURRENCY, PRICE_QTY_AMT, PRICE_QTY_UNIT, LOCATION };

static const char freshness[] = "never synced";

/* Writes what comes before a member's value: a comma unless it is the first, then in pretty form a
   new line with two spaces per `depth`. Compact output ignores `depth`. */
static void put_member(Text* text, int pretty, int depth, int first, const char* key) {
  if (!first) {
    puts_(text, ",");
  }
  if (pretty) {
    puts_(text, "\n");
    put_spaces(text, 2 * (size_t)depth);
  }
  put_json_string(text, key, strlen(key));
  puts_(text, pretty ? ": " : ":");
}

/* `depth` is that of the object being closed, one less than that of its members. */
static void put_close(Text* text, int pretty, int depth) {
  if (pretty) {
    puts_(text, "\n");
    put_spaces(text, 2 * (size_t)depth);
  }
  puts_(text, "}");
}

/* A null column comes out as an empty string, not as null. */
static void put_json_column(Text* text, sqlite3_stmt* statement, int index) {
  const Column value = column(statement, index);
  put_json_string(text, value.bytes, value.size);
}

/* `depth` is the depth of the result object itself: 2 inside the pretty envelope, 0 for an NDJSON
   line. Its members sit one level deeper and those of the nested objects two. */
static void put_json_result(Text* text, sqlite3_stmt* statement, int pretty, int depth) {
  puts_(text, "{");
  put_member(text, pretty, depth + 1, 1, "id");
  put_json_column(text, statement, ID);
  put_member(text, pretty, depth + 1, 0, "product_key");
  put_json_column(text, statement, KEY);
  put_member(text, pretty, depth + 1, 0, "title");
  put_json_column(text, statement, TITLE);
  put_member(text, pretty, depth + 1, 0, "category");
  put_json_column(text, statement, CATEGORY);
  const Column summary = trimmed(statement, SUMMARY);
  /* Blank summaries, locations and labels are left out, and present ones are written trimmed. */
  if (summary.size > 0) {
    put_member(text, pretty, depth + 1, 0, "summary");
    put_json_string(text, summary.bytes, summary.size);
  }
  const Column location = trimmed(statement, LOCATION);
  if (location.size > 0) {
    put_member(text, pretty, depth + 1, 0, "location_primary");
    put_json_string(text, location.bytes, location.size);
  }
  put_member(text, pretty, depth + 1, 0, "available");
  puts_(text, "{");
  put_member(text, pretty, depth + 2, 1, "total_amount");
  put_int(text, sqlite3_column_int64(statement, QTY_AMT));
  put_member(text, pretty, depth + 2, 0, "total_unit");
  put_json_column(text, statement, QTY_UNIT);
  const Column label = trimmed(statement, QTY_LABEL);
  if (label.size > 0) {
    put_member(text, pretty, depth + 2, 0, "label");
    put_json_string(text, label.bytes, label.size);
  }
  /* An unknown stock is omitted here, whereas the human form falls back to the total amount. */
  if (sqlite3_column_type(statement, QTY_AVAIL) != SQLITE_NULL) {
    put_member(text, pretty, depth + 2, 0, "available_amount");
    put_int(text, sqlite3_column_int64(statement, QTY_AVAIL));
  }
  put_close(text, pretty, depth + 1);
  put_member(text, pretty, depth + 1, 0, "price");
  puts_(text, "{");
  put_member(text, pretty, depth + 2, 1, "amount");
  put_json_float(text, sqlite3_column_double(statement, PRICE_AMT));
  put_member(text, pretty, depth + 2, 0, "currency");
  put_json_column(text, statement, PRICE_CURRENCY);
  put_member(text, pretty, depth + 2, 0, "per_amount");
  put_int(text, sqlite3_column_int64(statement, PRICE_QTY_AMT));
  put_member(text, pretty, depth + 2, 0, "per_unit");
  put_json_column(text, statement, PRICE_QTY_UNIT);
  put_close(text, pretty, depth + 1);
  put_member(text, pretty, depth + 1, 0, "provenance");
  puts_(text, "{");
  put_member(text, pretty, depth + 2, 1, "origin");
  puts_(text, "\"local_replica.trade_product\"");
  put_member(text, pretty, depth + 2, 0, "freshness");
  put_json_string(text, freshness, strlen(freshness));
  put_member(text, pretty, depth + 2, 0, "relay_count");
  puts_(text, "0");
  put_close(text, pretty, depth + 1);
  put_close(text, pretty, depth);
}

static void put_row(Text* text, const char* label, const Column* parts, int count) {
  puts_(text, "  ");
  puts_(text, label);
  /* Pads the label to seven characters so the values line up: "Key" gets four spaces. A longer
     label would wrap the unsigned subtraction into a huge count. */
  put_spaces(text, 7 - strlen(label));
  for (int at = 0; at < count; ++at) {
    /* The parts are joined without separators, so callers pass the spaces as parts too. */
    put_shown(text, parts[at].bytes, parts[at].size);
  }
  puts_(text, "\n");
}

static void put_human_result(Text* text, sqlite3_stmt* statement) {
  const Column title = column(statement, TITLE);
  put_shown(text, title.bytes, title.size);
  puts_(text, "\n");
  const Column key[] = {column(statement, KEY)};
  put_row(text, "Key", key, 1);
  const Column location = trimmed(statement, LOCATION);
  if (location.size > 0) {
    put_row(text, "Place", &location, 1);
  }
  const Column label = trimmed(statement, QTY_LABEL);
  char total[24];
  /* The view points into `total`, which therefore has to live until the row is written. */
  const Column total_amount = {
      total, (size_t)snprintf(total, sizeof total, "%lld", sqlite3_column_int64(statement, QTY_AMT))};
  const Column space = {" ", 1};
  /* A label replaces amount and unit: "dozen" where the plain form would be "12 each". */
  if (label.size > 0) {
    put_row(text, "Offer", &label, 1);
  } else {
    const Column offer[] = {total_amount, space, column(statement, QTY_UNIT)};
    put_row(text, "Offer", offer, 3);
  }
  /* Collects the price as one text, such as "4.5 USD/1 each". It is kept raw here because put_row
     escapes control characters when it writes it. */
  Text price = {0};
  put_short_amount(&price, sqlite3_column_double(statement, PRICE_AMT));
  puts_(&price, " ");
  const Column currency = column(statement, PRICE_CURRENCY);
  put(&price, currency.bytes, currency.size);
  puts_(&price, "/");
  put_int(&price, sqlite3_column_int64(statement, PRICE_QTY_AMT));
  puts_(&price, " ");
  const Column per_unit = column(statement, PRICE_QTY_UNIT);
  put(&price, per_unit.bytes, per_unit.size);
  const Column price_text = {price.data, price.size};
  put_row(text, "Price", &price_text, 1);
  /* `price_text` borrows these bytes, so they can be freed only after the row is written. */
  free(price.data);
  char stock[24];
  /* Without a stored available amount the total counts as the stock. */
  const Column stock_amount = {
      stock, (size_t)snprintf(stock, sizeof stock, "%lld",
                              sqlite3_column_type(statement, QTY_AVAIL) == SQLITE_NULL
                                  ? sqlite3_column_int64(statement, QTY_AMT)
                                  : sqlite3_column_int64(statement, QTY_AVAIL))};
  /* The label also serves as the unit of the stock, giving "5 dozen" with a label and "5 each"
     without. */
  const Column unit = label.size > 0 ? label : column(statement, QTY_UNIT);
  const Column stock_row[] = {stock_amount, space, unit};
  put_row(text, "Stock", stock_row, 3);
}

/* The left join keeps products without a location, and grouping with MIN reduces several locations
   to one, so a product stays a single row. The text ends in WHERE and needs at least one clause
   after it. */
static const char head[] =
    "SELECT tp.id, tp.key, tp.category, tp.title, tp.summary, tp.qty_amt, tp.qty_unit, "
    "tp.qty_label, tp.qty_avail, tp.price_amt, tp.price_currency, tp.price_qty_amt, "
    "tp.price_qty_unit, loc.location_primary FROM trade_product tp LEFT JOIN (SELECT tpl.tb_tp "
    "AS trade_product_id, MIN(COALESCE(gl.label, gl.gc_name, gl.gc_admin1_name, "
    "gl.gc_country_name, gl.d_tag)) AS location_primary FROM trade_product_location tpl JOIN "
    "gcs_location gl ON gl.id = tpl.tb_gl GROUP BY tpl.tb_tp) loc ON loc.trade_product_id = "
    "tp.id WHERE ";
/* One search term, matched against five fields. The number of placeholders must equal the five
   bindings main makes per term. */
static const char clause[] =
    "(lower(tp.title) LIKE ? OR lower(tp.summary) LIKE ? OR lower(tp.category) LIKE ? OR "
    "lower(tp.key) LIKE ? OR lower(COALESCE(tp.notes, '')) LIKE ?)";
/* The id breaks ties between equal titles, so the order is the same on each run. */
static const char order[] = " ORDER BY lower(tp.title) ASC, tp.id ASC;";

/* Takes the count, which is known only once the rows have been read, so main builds this after the
   results. It leaves the results array open for the closing text to end. */
static void put_envelope_head(Text* text, const char* state, const char* query,
                              long long count, const char* replica) {
  puts_(text, "{\n  \"state\": ");
  put_json_string(text, state, strlen(state));
  puts_(text, ",\n  \"source\": \"local replica \xc2\xb7 local first\",\n  \"query\": ");
  put_json_string(text, query, strlen(query));
  puts_(text, ",\n  \"count\": ");
  put_int(text, count);
  puts_(text, ",\n  \"relay_count\": 0,\n  \"replica_db\": ");
  put_json_string(text, replica, strlen(replica));
  puts_(text,
        ",\n  \"freshness\": {\n    \"state\": \"never\",\n    \"display\": \"never synced\"\n  "
        "},\n  \"results\": [");
}

/* A write may take only part of the bytes, so the rest is offered again until nothing is left. */
static void write_all(const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = write(STDOUT_FILENO, bytes, size);
    if (written < 0) {
      exit(1);
    }
    bytes += written;
    size -= (size_t)written;
  }
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: %s REPLICA human|json|ndjson TERM...\n", argv[0]);
    return 2;
  }
  const char* form = argv[2];
  sqlite3* db = NULL;
  if (sqlite3_open_v2(argv[1], &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                          SQLITE_OPEN_NOMUTEX,
                      NULL) != SQLITE_OK) {
    return 1;
  }
  sqlite3_extended_result_codes(db, 1);
  /* Waits up to 5,000 milliseconds for a lock held by another connection before giving up. */
  sqlite3_busy_timeout(db, 5000);

  /* The freshness: this replica was never synced. */
  sqlite3_stmt* newest = NULL;
  sqlite3_prepare_v2(db,
                     "SELECT MAX(last_created_at) AS last_created_at FROM nostr_event_state WHERE "
                     "last_created_at IS NOT NULL",
                     -1, &newest, NULL);
  /* MAX over no rows still yields one row, holding null. Any other answer means the replica has
     been synced and the fixed freshness text would be wrong, so the run fails. */
  if (sqlite3_step(newest) != SQLITE_ROW || sqlite3_column_type(newest, 0) != SQLITE_NULL) {
    return 1;
  }
  sqlite3_finalize(newest);

  Text sql = {0};
  puts_(&sql, head);
  Text query = {0};
  /* Builds the SQL and the shown query together. Two terms give two clauses joined by AND, so both
     must match; the argument check ensures at least one. */
  for (int term = 3; term < argc; ++term) {
    if (term > 3) {
      puts_(&sql, " AND ");
      puts_(&query, " ");
    }
    puts_(&sql, clause);
    puts_(&query, argv[term]);
  }
  puts_(&sql, order);
  /* Adds the terminator that puts_ leaves out, because the query is later read as a C string.
     `query.size` then counts one byte too many for text, hence the strlen further down. */
  put(&query, "", 1);
  sqlite3_stmt* statement = NULL;
  if (sqlite3_prepare_v2(db, sql.data, (int)sql.size, &statement, NULL) != SQLITE_OK) {
    return 1;
  }
  for (int term = 3; term < argc; ++term) {
    Text pattern = {0};
    puts_(&pattern, "%");
    puts_(&pattern, argv[term]);
    puts_(&pattern, "%");
    /* The SQL lowers the columns, so the pattern must be lowered as well or a capital letter would
       never match. */
    for (size_t at = 0; at < pattern.size; ++at) {
      if (pattern.data[at] >= 'A' && pattern.data[at] <= 'Z') {
        pattern.data[at] = (char)(pattern.data[at] - 'A' + 'a');
      }
    }
    for (int column = 0; column < 5; ++column) {
      /* Placeholders count from 1, five per term: the first term fills 1 to 5, the second 6 to 10.
         SQLITE_TRANSIENT makes SQLite take its own copy, which allows the free below. */
      sqlite3_bind_text(statement, (term - 3) * 5 + column + 1, pattern.data, (int)pattern.size,
                        SQLITE_TRANSIENT);
    }
    free(pattern.data);
  }

  const int human = strcmp(form, "human") == 0;
  const int pretty = strcmp(form, "json") == 0;
  Text results = {0};
  /* Holds the first result's key for the suggested commands, since the column text is gone after
     the next step. */
  char first_key[256] = "";
  long long count = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    if (count == 0) {
      const Column key = column(statement, KEY);
      snprintf(first_key, sizeof first_key, "%.*s", (int)key.size, key.bytes);
    }
    if (human) {
      puts_(&results, "\n");
      put_human_result(&results, statement);
    } else if (pretty) {
      /* The comma goes before each result but the first, so none trails the last one. */
      puts_(&results, count == 0 ? "\n    " : ",\n    ");
      put_json_result(&results, statement, 1, 2);
    } else {
      put_json_result(&results, statement, 0, 0);
      puts_(&results, "\n");
      /* NDJSON lines go out as each 64 KiB of them fills. */
      if (results.size >= 65536) {
        write_all(results.data, results.size);
        /* Resetting the size alone keeps the allocation for the following lines. */
        results.size = 0;
      }
    }
    ++count;
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);

  /* For NDJSON both stay empty, and the final write sends just the lines still held in `results`. */
  Text before = {0};
  Text after = {0};
  if (human) {
    put_int(&before, count);
    puts_(&before, count == 1 ? " listing for " : " listings for ");
    put_shown(&before, query.data, strlen(query.data));
    puts_(&before, "\n");
    puts_(&after, "\nNext\n  fenwold market view ");
    puts_(&after, first_key);
    puts_(&after, "\n  fenwold order create --listing ");
    puts_(&after, first_key);
    puts_(&after, "\n");
  } else if (pretty) {
    put_envelope_head(&before, count ? "ready" : "empty", query.data, count, argv[1]);
    puts_(&after, "\n  ],\n  \"actions\": [\n    \"fenwold market view ");
    puts_(&after, first_key);
    puts_(&after, "\",\n    \"fenwold order create --listing ");
    puts_(&after, first_key);
    puts_(&after, "\"\n  ]\n}\n");
  }
  /* Sends head, results and tail in order without first copying them into one buffer. */
  struct iovec pieces[] = {{before.data, before.size},
                           {results.data, results.size},
                           {after.data, after.size}};
  ssize_t left = (ssize_t)(before.size + results.size + after.size);
  int first = 0;
  while (left > 0) {
    /* Starts at the first unfinished piece, since one call may write less than everything. */
    const ssize_t written = writev(STDOUT_FILENO, pieces + first, 3 - first);
    if (written < 0) {
      return 1;
    }
    left -= written;
    size_t done = (size_t)written;
    /* Skips the finished pieces, then moves into the partly written one. With sizes 10, 100 and 20
       and 60 bytes written, the first is dropped and the second resumes at byte 50. Empty pieces
       are skipped too. */
    while (first < 3 && done >= pieces[first].iov_len) {
      done -= pieces[first].iov_len;
      ++first;
    }
    if (first < 3) {
      pieces[first].iov_base = (char*)pieces[first].iov_base + done;
      pieces[first].iov_len -= done;
    }
  }
  return 0;
}
