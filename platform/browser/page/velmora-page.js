// The page around the game: one tab at a time, the command line from the window, the loading
// bar, and window.velmora for tests.
(function() {
    var cover = document.getElementById('cover');
    var status = document.getElementById('status');
    var fill = document.getElementById('fill');
    var canvas = document.getElementById('canvas');

    function say(text) {
        status.textContent = text;
    }

    // Test runs may set these from the address (?seed=90&utc=...&sim=ads.fill=0); nothing that
    // names a file or an address.
    function argumentsFromAddress() {
        var q = new URLSearchParams(location.search), out = [];
        if (q.has('seed')) out.push('--seed', q.get('seed'));
        if (q.has('utc')) out.push('--utc', q.get('utc'));
        if (q.has('language')) out.push('--language', q.get('language'));
        if (q.has('reduced-motion')) out.push('--reduced-motion');
        q.getAll('sim').forEach(function(s) { out.push('--sim', s); });
        return out;
    }

    function start() {
        var ratio = window.devicePixelRatio || 1;
        var w = Math.max(1, Math.round(window.innerWidth * ratio));
        var h = Math.max(1, Math.round(window.innerHeight * ratio));
        window.Module = {
            canvas: canvas,
            noInitialRun: false,
            arguments: ['--data-dir', '/velmora', '--cache-dir', '/cache', '--resources', '/resources',
                        '--screen', w + 'x' + h, '--dpi', String(Math.round(160 * ratio)),
                        '--cross-url', location.origin].concat(argumentsFromAddress()),
            setStatus: function(text) {
                var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
                if (m) fill.style.width = (100 * Number(m[1]) / Number(m[2])) + '%';
            },
            onRuntimeInitialized: function() { fill.style.width = '100%'; },
            print: function(text) { console.log(text); },
            printErr: function(text) { console.error(text); },
        };
        window.velmora = {
            dumpTree: function() { return Module.UTF8ToString(Module._velmora_dump_tree()); },
            framesDrawn: function() { return Module._velmora_frames_drawn(); },
            // Where the node at path is in the page (CSS pixels), or null.
            locate: function(path) {
                var v = Module.ccall('velmora_locate', 'string', ['string'], [path]);
                if (!v) return null;
                var n = v.split(' ').map(Number), r = canvas.getBoundingClientRect();
                var k = Math.min(r.width / n[2], r.height / n[3]);
                return {x: r.left + (r.width - n[2] * k) / 2 + n[0] * k,
                        y: r.top + (r.height - n[3] * k) / 2 + n[1] * k};
            },
            // Milliseconds of the game's own work in each frame, kept while a test asks.
            frameWork: null,
            flushes: function() { return Module.velmoraFlushes; },
        };
        var script = document.createElement('script');
        script.src = 'velmora.js';
        script.onerror = function() { say('The game could not be loaded.'); };
        document.body.appendChild(script);
    }

    // The game calls this once its first frame is on the canvas.
    window.velmoraStarted = function() {
        cover.style.display = 'none';
        console.log('velmora: first frame at ' + Math.round(performance.now()) + ' ms');
    };

    function refuse() {
        document.getElementById('bar').style.display = 'none';
        say('VELMORA is already open in another tab or window. Close it there to play here.');
        console.log('velmora: refused, already running');
    }

    // Two tabs on one saved game would each pay out of their own credits. The page this one
    // replaces (a reload) may hold the lock for a moment yet, so it is waited for briefly.
    if (navigator.locks && navigator.locks.request && window.AbortController) {
        var abort = new AbortController();
        var timer = setTimeout(function() { abort.abort(); }, 3000);
        navigator.locks.request('velmora-saved-game', {signal: abort.signal}, function() {
            clearTimeout(timer);
            start();
            return new Promise(function() {});  // held while the page lives
        }).catch(refuse);
    } else {
        start();
    }
})();
