// Refuses, in one line, a node older or newer than the npm packages of a lockfile allow (their
// engines.node), which npm ci would only warn about.
//   node scripts/node-engines.mjs package-lock.json
// Reads the ranges npm's packages write: comparators (>= > <= < =), partial versions, x and
// *, ~, ^, hyphen ranges and ||. A range it cannot read passes with a warning, as npm would.
import { readFileSync } from 'node:fs';
import { basename } from 'node:path';

const lockfile = process.argv[2] ?? 'package-lock.json';
const running = process.versions.node.split('.').map(Number);

function compare(a, b) {
  for (let i = 0; i < 3; i++) if (a[i] !== b[i]) return a[i] - b[i];
  return 0;
}

// The numbers a partial version gives, up to its first wildcard: "18.x" is [18].
function partial(text) {
  const m = /^v?(\d+|[xX*])(?:\.(\d+|[xX*]))?(?:\.(\d+|[xX*]))?(?:[-+][0-9A-Za-z.-]*)?$/.exec(text);
  if (!m) return null;
  const parts = [];
  for (const part of m.slice(1)) {
    if (part === undefined || !/^\d+$/.test(part)) break;
    parts.push(Number(part));
  }
  return parts;
}

// The first version past every one that the partial version names: 18 -> 19.0.0.
function after(parts, n) {
  const v = [0, 0, 0];
  for (let i = 0; i < n; i++) v[i] = parts[i];
  v[n - 1] += 1;
  return v;
}

// One comparator as [operator, version] pairs that all must hold.
function comparators(op, parts) {
  const n = parts.length;
  if (n === 0) return [];
  const low = [0, 1, 2].map((i) => parts[i] ?? 0);
  switch (op) {
    case '':
    case '=':
      return n === 3 ? [['=', low]] : [['>=', low], ['<', after(parts, n)]];
    case '>=':
      return [['>=', low]];
    case '<':
      return [['<', low]];
    case '>':
      return n === 3 ? [['>', low]] : [['>=', after(parts, n)]];
    case '<=':
      return n === 3 ? [['<=', low]] : [['<', after(parts, n)]];
    case '~':
      return [['>=', low], ['<', after(parts, Math.min(n, 2))]];
    case '^': {
      const kept = parts.findIndex((p) => p !== 0);
      const upTo = kept < 0 ? n : Math.min(kept + 1, n);
      return [['>=', low], ['<', after(parts, upTo)]];
    }
    default:
      return null;
  }
}

const holds = {
  '=': (c) => c === 0,
  '>=': (c) => c >= 0,
  '>': (c) => c > 0,
  '<=': (c) => c <= 0,
  '<': (c) => c < 0,
};

// Whether the running node is in the range; null where the range cannot be read.
function satisfies(range) {
  let readable = true;
  const ok = range.split('||').some((alternative) => {
    const hyphen = /^\s*(\S+)\s+-\s+(\S+)\s*$/.exec(alternative);
    const words = hyphen
      ? [`>=${hyphen[1]}`, `<=${hyphen[2]}`]
      : alternative.trim().replace(/(>=|<=|[<>=~^])\s+/g, '$1').split(/\s+/).filter(Boolean);
    return words.every((word) => {
      const m = /^(>=|<=|[<>=~^]?)(.*)$/.exec(word);
      const parts = partial(m[2]);
      const list = parts && comparators(m[1], parts);
      if (!list) {
        readable = false;
        return false;
      }
      return list.every(([op, version]) => holds[op](compare(running, version)));
    });
  });
  if (ok) return true;
  return readable ? false : null;
}

const { packages = {} } = JSON.parse(readFileSync(lockfile, 'utf8'));
const refused = [];
for (const [path, entry] of Object.entries(packages)) {
  const range = entry.engines?.node;
  if (typeof range !== 'string') continue;
  const name = path === '' ? (entry.name ?? 'the project') : path.replace(/^.*node_modules\//, '');
  const ok = satisfies(range);
  if (ok === null) console.warn(`node-engines: cannot read ${name}'s engines.node "${range}"`);
  else if (!ok) refused.push(`${name} ${entry.version ?? ''} needs node ${range}`.replace('  ', ' '));
}
if (refused.length) {
  console.error(
    `node ${process.versions.node} on the PATH does not run the npm packages of ${basename(lockfile)}: ` +
      refused.slice(0, 3).join('; ') +
      (refused.length > 3 ? `; and ${refused.length - 3} more` : ''),
  );
  process.exit(1);
}
