#include "purchase_invoice/regras_conferencia_frete.h"

#include "platform/os/numbers.h"

#include <QMap>

#include <cmath>

namespace conferencia_frete {

double TotalConferencia(const QList<LinhaConferencia>& linhas)
{
    double total = 0;
    for (const LinhaConferencia& l : linhas)
        total += l.valorFrete;
    return os::roundHalfAway(total, 2);
}

QList<TituloConferencia> AgruparTitulosConferencia(const QList<LinhaConferencia>& linhas, double desconto)
{
    QMap<QString, TituloConferencia> grupos;
    for (int i = 0; i < linhas.size(); ++i) {
        const LinhaConferencia& l = linhas[i];
        auto it = grupos.find(l.planoContas);
        if (it == grupos.end()) {
            it = grupos.insert(l.planoContas, TituloConferencia{});
            it->planoContas = l.planoContas;
            it->tipoNota = l.tipoNota;
        }
        it->soma += l.valorFrete;
        it->linhas << i;
    }
    QList<TituloConferencia> titulos = grupos.values();
    const double total = TotalConferencia(linhas);
    double restante = os::roundHalfAway(total - desconto, 2);
    for (int i = 0; i < titulos.size(); ++i) {
        TituloConferencia& t = titulos[i];
        t.soma = os::roundHalfAway(t.soma, 2);
        if (i == titulos.size() - 1) {
            t.valor = restante;
        } else {
            const double valor = total > 0 ? t.soma - t.soma * (desconto / total) : t.soma;
            t.valor = std::isfinite(valor) ? os::roundHalfAway(valor, 2) : t.soma;
            restante = os::roundHalfAway(restante - t.valor, 2);
        }
    }
    return titulos;
}

QString LiquidoConferencia(const QList<LinhaConferencia>& linhas, double desconto)
{
    if (linhas.isEmpty())
        return {};
    return QString::number(os::roundHalfAway(TotalConferencia(linhas) - desconto, 2), 'f', 2);
}

QString RaizCnpj(const QString& cnpjCpf) { return cnpjCpf.left(10); }

QString ReferenciaConferencia(int numeroTitulo, const QString& documento)
{
    return QStringLiteral("FF %1 - %2").arg(numeroTitulo).arg(documento);
}

} // namespace conferencia_frete
