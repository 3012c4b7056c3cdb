// Writes the page: the shell with the program's script and wasm inside it,
// each gzipped and in base64, for the shell's loader to unpack (a third of
// the bytes of the wasm in plain base64 beside the script).
//   node pack_page.js SHELL SCRIPT WASM PAGE
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const [shellFile, scriptFile, wasmFile, pageFile] = process.argv.slice(2);
const packed = (file) => zlib.gzipSync(fs.readFileSync(file), {level: 9}).toString('base64');
const shell = fs.readFileSync(shellFile, 'utf8');
if (!shell.includes('{{{ SCRIPT }}}') || !shell.includes('{{{ WASM }}}')) {
  throw new Error(`${shellFile} lacks a {{{ SCRIPT }}} or {{{ WASM }}} place`);
}
// A fresh build folder may not have the page's folder yet.
fs.mkdirSync(path.dirname(pageFile), {recursive: true});
fs.writeFileSync(pageFile,
                 shell.replace('{{{ SCRIPT }}}', () => packed(scriptFile))
                     .replace('{{{ WASM }}}', () => packed(wasmFile)));
