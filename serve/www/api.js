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
                         'Try a smaller radius or a shorter route.');
    }
    throw new ApiError('The server does not answer.', 'Is kesh-cli serve still running?');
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

// The text of a failure for the page.
export function errorText(e) {
  if (e instanceof ApiError) return e.hint ? `${e.message} ${e.hint}` : e.message;
  return `Something went wrong in the page: ${e && e.message ? e.message : e}`;
}
