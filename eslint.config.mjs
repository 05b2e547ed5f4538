// eslint over the JavaScript we write: the page's script and service worker, the dev server,
// the browser tests and the page's benchmark. `npm run lint` (make lint) runs it.
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['build*/', 'node_modules/'] },
  js.configs.recommended,
  {
    files: ['web/site/page.js'],
    languageOptions: {
      sourceType: 'script',
      globals: {
        ...globals.browser,
        // From the scripts the page loads before this one.
        Terminal: 'readonly', Unicode11Addon: 'readonly', createSquaringAid: 'readonly',
      },
    },
  },
  {
    files: ['web/site/service-worker.js'],
    languageOptions: { sourceType: 'script', globals: globals.serviceworker },
  },
  {
    files: ['scripts/*.mjs', 'tests/web/*.mjs', 'bench/*.mjs'],
    languageOptions: { globals: globals.node },
  },
  {
    // Functions the tests and the benchmark hand to the page run there.
    files: ['tests/web/*.mjs', 'bench/*.mjs'],
    languageOptions: {
      globals: { ...globals.node, ...globals.browser, Terminal: 'readonly', Unicode11Addon: 'readonly' },
    },
  },
  {
    rules: {
      'no-unused-vars': ['error', { args: 'after-used', caughtErrors: 'none' }],
      eqeqeq: 'error',
      'prefer-const': 'error',
      'no-var': 'error',
      // A const read before its line throws only when that path runs.
      'no-use-before-define': ['error', { functions: false, classes: false, variables: false }],
    },
  },
];
