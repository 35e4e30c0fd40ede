// validar_arquivo_fiscal [--final | --sintegra] ARQUIVO: checks an EFD ICMS/IPI
// file (or, with --sintegra, a SINTEGRA file) against the published layout; prints each finding and exits 1 when any.
#include "tests/support/validador_fiscal/validador_fiscal.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool final_ = args.removeAll(QStringLiteral("--final")) > 0;
    const bool sintegra = args.removeAll(QStringLiteral("--sintegra")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "uso: validar_arquivo_fiscal [--final | --sintegra] ARQUIVO\n");
        return 2;
    }
    QFile f(args.front());
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args.front()), qPrintable(f.errorString()));
        return 2;
    }
    const QByteArray conteudo = f.readAll();
    const auto achados = sintegra ? validador::ValidarSintegra(conteudo)
                                  : validador::ValidarEfdIcmsIpi(conteudo, final_ ? validador::ModoValidacao::ArquivoFinal
                                                                                   : validador::ModoValidacao::ArquivoMovimento);
    std::fputs(validador::DescreverAchados(achados).toUtf8().constData(), stdout);
    std::printf("%zu achado(s)\n", achados.size());
    return achados.empty() ? 0 : 1;
}
