# Quick start: `make run` builds Kelto and solves a shipped example;
# `make test` builds everything and runs all tests, then runs the unit
# tests, the end-to-end tables and a short cross-check again under the
# sanitizers (`make sanitize` alone).
BUILD_DIR ?= build
SANITIZE_DIR ?= build-asan
JOBS ?= 2
EXAMPLE ?= examples/colouring.lp

.PHONY: all build run run-database test sanitize deps clean crosscheck

all: build

build:
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release > /dev/null
	@cmake --build $(BUILD_DIR) -j$(JOBS)

run: build
	./$(BUILD_DIR)/kelto $(EXAMPLE)

# Import from and export to an SQLite database (needs unixODBC, the SQLite
# ODBC driver and sqlite3: see the README).
run-database: build
	sh examples/database/run.sh ./$(BUILD_DIR)/kelto

test: deps
	@$(MAKE) --no-print-directory build
	cd $(BUILD_DIR) && ctest --output-on-failure -j$(JOBS)
	@$(MAKE) --no-print-directory sanitize

sanitize: deps
	@JOBS=$(JOBS) sh tools/sanitize.sh $(SANITIZE_DIR)

# Random programs checked against clingo: make crosscheck SEEDS=5000 CLASSES=all
SEEDS ?= 1000
CLASSES ?= stratified
crosscheck: build
ifeq ($(CLASSES),planning)
	./$(BUILD_DIR)/tests/crosscheck/plan_crosscheck --kelto ./$(BUILD_DIR)/kelto --seeds $(SEEDS) --failures tests/crosscheck/failures
else
	./$(BUILD_DIR)/tests/crosscheck/crosscheck_runner --kelto ./$(BUILD_DIR)/kelto --seeds $(SEEDS) --classes $(CLASSES) --failures tests/crosscheck/failures
endif

deps:
	@sh tools/test-deps.sh

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
