// A test caller's account in Synchronet, through Synchronet's own user API (run by jsexec):
//   set NAME PASSWORD JSON   creates the account if needed and sets the fields in JSON
//   get NAME                 prints the fields Synchronet reads back from a door's DOOR.SYS
var action = argv[0], alias = argv[1];
var number = system.matchuser(alias);

function fields(user) {
    return {
        number: user.number,
        level: user.security.level,                       // DOOR.SYS line 15
        flags1: user.security.flags1,                     // line 23
        expires: strftime("%m/%d/%y", user.security.expiration_date),  // line 25
        downloads: user.stats.files_downloaded,           // line 29
        bytes_downloaded: user.stats.bytes_downloaded,    // line 30 adds to it
        minutes: user.security.minutes                    // line 42
    };
}

if (action == "set") {
    var user = number ? new User(number) : system.new_user(alias);
    if (typeof user != "object")
        throw new Error("cannot create the user " + alias + ": " + user);
    var wanted = JSON.parse(argv[3]);
    user.security.password = argv[2];
    // Everything the logon would otherwise ask of a new account.
    user.name = wanted.real_name;
    user.handle = alias;
    user.location = "Testville";
    user.address = "1 Test Lane";
    user.zipcode = "12345";
    user.phone = "555-0100";
    user.birthdate = "01/01/80";
    user.gender = "M";
    user.netmail = alias.replace(/ /g, ".").toLowerCase() + "@localhost";
    user.security.level = wanted.level;
    user.security.flags1 = wanted.flags1;
    user.security.expiration_date = wanted.expires;
    user.security.minutes = wanted.minutes;
    writeln(JSON.stringify(fields(user)));
} else if (action == "get") {
    if (!number)
        throw new Error("no user " + alias);
    writeln(JSON.stringify(fields(new User(number))));
} else {
    throw new Error("usage: set NAME PASSWORD JSON | get NAME");
}
