// Prepares a stand-alone installation in a folder: kelmaris-instalar <folder>.
// With KELMARIS_DB_USER and KELMARIS_DB_PASSWORD in its environment it also
// keeps them in the folder's database settings file (mode 0600), for a
// station that connects to a server.
#include "app/instalacao.h"
#include "app/telas_programa.h"
#include "schema/schema_scripts.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream erroPadrao(stderr);
    if (args.size() != 2) {
        erroPadrao << "uso: kelmaris-instalar <pasta>\n";
        return 2;
    }
    // The steps of the schema upgrade a new database records as done.
    RegistrarTelasPrograma();
    std::vector<db::Script> scripts;
    for (const kelmaris::SchemaScript& s : kelmaris::schemaScripts())
        scripts.push_back({QString::fromStdString(s.file), QString::fromStdString(s.sql)});
    QString erro;
    if (!PrepararInstalacaoIsolada(args.at(1), scripts, &erro)) {
        erroPadrao << erro << "\n";
        return 1;
    }
    const QString usuario = qEnvironmentVariable("KELMARIS_DB_USER");
    if (!usuario.isEmpty()
        && !GravarCredenciaisBanco(args.at(1), usuario, qEnvironmentVariable("KELMARIS_DB_PASSWORD"), &erro)) {
        erroPadrao << erro << "\n";
        return 1;
    }
    return 0;
}
