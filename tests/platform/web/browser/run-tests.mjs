// Runs every browser test of tests/*.test.mjs against the site served over http,
// one fresh browser context each, and prints a PASS or FAIL line per test and
// "N passed, N failed". Exit code: the number of failures (at most 100).
//
// node run-tests.mjs --site build-web/site --native build [--url URL] [--only TEXT]
// (the site served by scripts/serve-site.mjs unless --url names one already served)
import { readdirSync, mkdirSync, rmSync } from 'node:fs';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { tmpdir } from 'node:os';
import { launchBrowser, newGameContext } from './lib/browser.mjs';
import { serveSite } from './lib/site.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const option = (name, fallback) => {
    const at = process.argv.indexOf(name);
    return at > 0 ? process.argv[at + 1] : fallback;
};
const repo = resolve(here, '../../../..');
const site = resolve(option('--site', join(repo, 'build-web/site')));
const native = resolve(option('--native', join(repo, 'build')));
const only = option('--only', '');
const artifacts = join(tmpdir(), `wimbo-browser-tests-${process.pid}`);

const server = option('--url', null) ? { url: option('--url'), close: async () => {} } : await serveSite(repo, site);
const browser = await launchBrowser();
let passed = 0, failed = 0;
try {
    for (const file of readdirSync(join(here, 'tests')).filter((f) => f.endsWith('.test.mjs')).sort()) {
        const { tests } = await import(pathToFileURL(join(here, 'tests', file)));
        for (const test of tests) {
            const name = `${file.replace('.test.mjs', '')}: ${test.name}`;
            if (only && !name.includes(only)) continue;
            const folder = join(artifacts, name.replace(/[^A-Za-z0-9]+/g, '-'));
            mkdirSync(folder, { recursive: true });
            const contexts = [];
            const allowed = [];
            const t = {
                url: server.url, site, native, repo, browser, artifacts: folder,
                // A new context with Playwright's newContext options; its pages'
                // console errors and warnings fail the test unless allowed.
                async newContext(options) {
                    const c = await newGameContext(browser, options);
                    contexts.push(c);
                    return c;
                },
                // A console message the test expects (the page's refusal, say).
                allowConsole(pattern) { allowed.push(pattern); },
            };
            const started = Date.now();
            let error = null;
            try {
                await test.run(t);
            } catch (e) {
                error = e;
            }
            for (const c of contexts) {
                const unexpected = c.console.filter((m) => !allowed.some((p) => p.test(m)));
                if (!error && unexpected.length) error = new Error(`console: ${unexpected.join(' | ')}`);
                await c.context.close().catch(() => {});
            }
            const seconds = ((Date.now() - started) / 1000).toFixed(1);
            if (error) {
                failed++;
                console.log(`FAIL ${name} (${seconds} s): ${error.message}`);
            } else {
                passed++;
                console.log(`PASS ${name} (${seconds} s)`);
                rmSync(folder, { recursive: true, force: true });
            }
        }
    }
} finally {
    await browser.close();
    await server.close();
}
if (failed === 0) rmSync(artifacts, { recursive: true, force: true });
console.log(`${passed} passed, ${failed} failed`);
process.exit(Math.min(failed, 100));
