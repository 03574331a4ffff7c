// api.js - the server's JSON API: one fetch with a time limit, failures as
// readable sentences (the server's own {error, hint} when it sent one).

export const API = 'api/v1/';

export class ApiError extends Error {
  constructor(message, hint, status, body) {
    super(message);
    this.hint = hint || '';
    this.status = status || 0;
    this.body = body || null;
  }
}

// GET path (below api/v1/) with query parameters; resolves to the parsed
// JSON, rejects with an ApiError whose message is meant for the page.
export async function apiGet(path, params, timeoutMs = 30000) {
  const url = new URL(API + path, document.baseURI);
  for (const [k, v] of Object.entries(params || {})) {
    if (v !== undefined && v !== null && v !== '') url.searchParams.set(k, String(v));
  }
  const ctl = new AbortController();
  const timer = setTimeout(() => ctl.abort(), timeoutMs);
  let res;
  try {
    res = await fetch(url, { signal: ctl.signal, headers: { Accept: 'application/json' } });
  } catch (e) {
    clearTimeout(timer);
    if (e.name === 'AbortError') {
      throw new ApiError(`The server took longer than ${timeoutMs / 1000} s to answer.`,
                         'Try a smaller radius or a shorter route.', 0);
    }
    throw new ApiError('The server does not answer.', 'Check that kesh-cli serve is still running, then try again.');
  }
  let body = null;
  try {
    body = await res.json();
  } catch (e) {
    clearTimeout(timer);
    throw new ApiError(`The server sent an answer that is not JSON (HTTP ${res.status}).`, '', res.status);
  }
  clearTimeout(timer);
  if (!res.ok) {
    const msg = (body && body.error) || `The server answered HTTP ${res.status}.`;
    throw new ApiError(msg, body && body.hint, res.status, body);
  }
  return body;
}

// Words for the parameters the server names.
const PARAMS = { radius: 'radius', jump: 'jump', from: 'start', to: 'destination', code: 'code',
                 q: 'search text', star: 'star class', type: 'world type', limit: 'limit' };

// A sentence: a capital first and a full stop last.
const sentence = t => {
  const s = String(t || '').trim();
  if (!s) return '';
  const c = s[0].toUpperCase() + s.slice(1);
  return /[.?!]$/.test(c) ? c : c + '.';
};

// The server's words for people: no API paths, no parameter syntax.
function plain(text) {
  return String(text || '').replace(/\s*\(?GET \/api\/\S*[^)]*\)?/g, '').replace(/\s+/g, ' ').trim();
}

// A failure as {text, hint} for the page: what went wrong, and (on a line of
// its own) what to do. Never empty words, never "null".
export function errorParts(e) {
  if (!(e instanceof ApiError)) {
    return { text: 'Something went wrong in the page.', hint: sentence(e && e.message ? e.message : String(e)) };
  }
  let text = plain(e.message), hint = plain(e.hint);
  const code = /^no system for code '(.*)'$/.exec(text);
  const node = /^no sector for node '(.*)'$/.exec(text);
  const param = /^bad parameter '(\w+)'$/.exec(text);
  if (code) {
    text = `No system has the code ${code[1]}.`;
    if (!/^did you mean/.test(hint)) hint = 'A system code looks like 2Abcqc3BOx42: a sector, x, and a number.';
  } else if (node) {
    text = `No sector is called ${node[1]}.`;
    hint = 'A sector name looks like 2Abc or 2Abcqc3BO.';
  } else if (param) {
    text = `The ${PARAMS[param[1]] || param[1]} is not valid.`;
    hint = hint.replace(new RegExp(`^${param[1]} must be`), `The ${PARAMS[param[1]] || param[1]} must be`);
  }
  return { text: sentence(text) || 'The server could not answer.', hint: sentence(hint) };
}

// The text of a failure, the hint on a line of its own (shown with white-space: pre-line).
export function errorText(e) {
  const p = errorParts(e);
  return p.hint ? `${p.text}\n${p.hint}` : p.text;
}
