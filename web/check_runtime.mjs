// Fails, naming it, when the JavaScript written inside the C++ sources (EM_JS and
// EM_ASYNC_JS bodies) calls a function or reads a heap view that the generated module does
// not define. Emscripten leaves out the runtime functions it does not see used, and it does
// not look into those bodies: what they need must be exported, or the page takes no key.
//   node check_runtime.mjs MODULE.js SOURCE.cpp...
import { readFileSync } from 'node:fs';
import { basename } from 'node:path';

const [moduleFile, ...sources] = process.argv.slice(2);
const generated = readFileSync(moduleFile, 'utf8');

const keywords = new Set(['if', 'for', 'while', 'switch', 'catch', 'return', 'function', 'await',
  'typeof', 'new', 'void', 'delete', 'throw', 'yield', 'in', 'of']);

// The bodies of the EM_JS and EM_ASYNC_JS macros in a source: the last argument, in braces.
function bodies(text) {
  const found = [];
  const macro = /\bEM_(?:ASYNC_)?JS\s*\(\s*[^,]+,\s*(\w+)\s*,/g;
  for (let match; (match = macro.exec(text));) {
    // The parameter list in parentheses comes first, then the body.
    let at = text.indexOf(')', macro.lastIndex);
    at = text.indexOf('{', at);
    let depth = 0;
    let end = at;
    for (; end < text.length; end++) {
      if (text[end] === '{') depth++;
      else if (text[end] === '}' && --depth === 0) break;
    }
    found.push({ name: match[1], body: text.slice(at + 1, end) });
    macro.lastIndex = end;
  }
  return found;
}

const escape = (name) => name.replace(/\$/g, '\\$');
const defines = (name) => new RegExp(`(?:function\\s+${escape(name)}\\s*\\(|` +
  `\\b(?:var|let|const)\\s+${escape(name)}\\b|(?:^|[^\\w$.])${escape(name)}\\s*=(?!=))`)
  .test(generated);

const missing = [];
for (const source of sources) {
  const found = bodies(readFileSync(source, 'utf8'));
  const own = new Set(found.map((f) => f.name));
  for (const { name, body } of found) {
    const text = body.replace(/(['"`])(?:\\.|(?!\1).)*\1/g, '""');
    const used = new Set();
    for (const [, id] of text.matchAll(/(?<![\w$.])([A-Za-z_$][\w$]*)\s*\(/g)) used.add(id);
    for (const [, id] of text.matchAll(/(?<![\w$.])(HEAP[A-Z0-9]+)\b/g)) used.add(id);
    for (const id of used) {
      if (keywords.has(id) || own.has(id) || id in globalThis || defines(id)) continue;
      missing.push(`${basename(source)}: ${name} uses ${id}, which ${basename(moduleFile)} ` +
        'does not define; add it to EXPORTED_RUNTIME_METHODS (or EXPORTED_FUNCTIONS) in ' +
        'web/CMakeLists.txt');
    }
  }
}
if (missing.length) {
  for (const line of missing) console.error(line);
  process.exit(1);
}
