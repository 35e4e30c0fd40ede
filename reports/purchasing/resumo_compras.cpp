#include "reports/purchasing/resumo_compras.h"

#include "platform/os/numbers.h"

#include <algorithm>

double ValorPendenteItemPedido(const QString& status, double quantidadeConsumo, double quantidadeFaturada,
                               double valor)
{
    if (status != QStringLiteral("Pendente"))
        return 0;
    return quantidadeConsumo * valor - quantidadeFaturada * valor;
}

double ValorFaturadoItemPedido(double quantidadeFaturada, double valor)
{
    return quantidadeFaturada * valor;
}

QString ChaveGrupoEstrutura(const QString& estrutura)
{
    const QString codigo = estrutura.trimmed();
    if (codigo.isEmpty())
        return QString();
    return codigo.left(2) + QStringLiteral(".  .  .");
}

QPair<QString, QString> FaixaEstruturaCompras(const QString& codigo, const std::optional<QString>& tipoCadastrado)
{
    if (!tipoCadastrado)
        return {QStringLiteral("00.00.00.000"), QStringLiteral("99.99.99.999")};
    if (*tipoCadastrado == QStringLiteral("Analítico"))
        return {codigo, codigo};
    const QString c = codigo.leftJustified(12, QLatin1Char(' '));
    if (c.mid(3, 2).trimmed().isEmpty())
        return {codigo, c.left(3) + QStringLiteral("99.99.999")};
    if (c.mid(6, 2).trimmed().isEmpty())
        return {codigo, c.left(6) + QStringLiteral("99.999")};
    return {codigo, c.left(9) + QStringLiteral("999")};
}

std::optional<double> PrecoMedioCompra(double total, double quantidade)
{
    const double q = os::roundHalfAway(quantidade, 3);
    if (q == 0)
        return std::nullopt;
    return os::roundHalfAway(os::roundHalfAway(total, 2) / q, 3);
}

int DivisorMediaMensal(int ano, const QDate& hoje)
{
    return ano == hoje.year() ? hoje.month() : 12;
}

void TabelaComprasMensais::adicionar(const QString& estrutura, const QString& descricao, int mes, double valor)
{
    if (mes < 1 || mes > 12)
        return;
    auto [it, novo] = grupos_.try_emplace(estrutura);
    Linha& l = it->second;
    if (novo) {
        l.estrutura = estrutura;
        l.descricao = descricao;
    }
    l.meses[mes - 1] = os::roundHalfAway(l.meses[mes - 1] + valor, 2);
    totais_[mes - 1] += valor;
}

void TabelaComprasMensais::totalizar(Linha& l, int divisor)
{
    double soma = 0;
    for (double& m : l.meses) {
        m = os::roundHalfAway(m, 2);
        soma += m;
    }
    l.total = os::roundHalfAway(soma, 2);
    l.media = divisor > 0 ? os::roundHalfAway(l.total / divisor, 2) : 0;
}

std::vector<TabelaComprasMensais::Linha> TabelaComprasMensais::linhas() const
{
    std::vector<Linha> r;
    r.reserve(grupos_.size() + 1);
    for (const auto& [chave, l] : grupos_) {
        r.push_back(l);
        totalizar(r.back(), divisor_);
    }
    std::stable_sort(r.begin(), r.end(), [](const Linha& a, const Linha& b) {
        if (a.descricao != b.descricao)
            return a.descricao < b.descricao;
        return a.estrutura < b.estrutura;
    });
    Linha total;
    total.estrutura = EstruturaTotalComprasMensais;
    total.descricao = DescricaoTotalComprasMensais;
    total.meses = totais_;
    totalizar(total, divisor_);
    r.push_back(total);
    return r;
}
