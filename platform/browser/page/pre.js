// Runs inside velmora.js before the program starts (--pre-js). The saved game lives on IDBFS at
// /velmora: copied from IndexedDB before main runs, and written back by Module.velmoraFlush
// (called after every committed save, every few seconds for the services' own files, and when
// the page is hidden). IDBFS writes a flush in one IndexedDB transaction, so a tab closed during
// one keeps the flush before it whole.
Module.preRun = (Module.preRun || []).concat(function() {
    FS.mkdir('/velmora');
    FS.mount(IDBFS, {}, '/velmora');
    addRunDependency('velmora-saves');
    FS.syncfs(true, function(err) {
        if (err) console.error('velmora: the saved game could not be read from IndexedDB: ' + err);
        removeRunDependency('velmora-saves');
    });
});

(function() {
    var running = false, again = false;
    Module.velmoraFlushes = 0;
    Module.velmoraFlush = function() {
        if (running) {
            again = true;
            return;
        }
        running = true;
        FS.syncfs(false, function(err) {
            running = false;
            if (err) console.error('velmora: the game could not be saved to IndexedDB: ' + err);
            else Module.velmoraFlushes++;
            if (again) {
                again = false;
                Module.velmoraFlush();
            }
        });
    };
    var hide = function() {
        if (typeof FS !== 'undefined' && Module.calledRun) Module.velmoraFlush();
    };
    document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') hide();
    });
    window.addEventListener('pagehide', hide);
})();
