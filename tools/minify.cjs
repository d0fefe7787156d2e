// Build tool: a script of the page made smaller with terser (shorter local
// names, dead code dropped; the names other scripts call stay), in place.
// Needs Debian's node-terser (tools/setup.sh web), found through NODE_PATH.
//
// usage: node tools/minify.cjs FILE.js...
"use strict";
const fs = require("fs");
const { minify } = require("terser");

(async () => {
  for (const file of process.argv.slice(2)) {
    const result = await minify(fs.readFileSync(file, "utf8"), { compress: true, mangle: true });
    fs.writeFileSync(file, result.code + "\n");
  }
})().catch((error) => {
  console.error(`minify: ${error.message}`);
  process.exit(1);
});
