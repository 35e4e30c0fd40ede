/*
 * Works out packaging measures: the order of the three measure columns, the volume of one
 * packaging, and the total volume stored on the product. The first two are pure calculations. The
 * last sums the product's packaging rows in the database and writes the result to PRODUTO inside a
 * repeatable step, so the packaging rows must be written before it is called.
 */
#include "products/embalagem.h"

#include "services/repeticao.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

// The name "Espessura" stands for Largura in this text, and "Largura" itself is not recognised.
// Case and surrounding spaces do not matter, and an unknown or empty name gives nullopt.
std::optional<MedidaEmbalagem> medidaDoNome(const QString& nome)
{
    const QString n = nome.trimmed();
    if (n.compare(QLatin1String("Comprimento"), Qt::CaseInsensitive) == 0)
        return MedidaEmbalagem::Comprimento;
    if (n.compare(QLatin1String("Altura"), Qt::CaseInsensitive) == 0)
        return MedidaEmbalagem::Altura;
    if (n.compare(QLatin1String("Espessura"), Qt::CaseInsensitive) == 0)
        return MedidaEmbalagem::Largura;
    return std::nullopt;
}

} // namespace

// Answers each of the three measures exactly once, whatever the text holds. "Comprimento,Altura"
// gives Comprimento, Altura, Largura, and an empty text gives the default order.
std::array<MedidaEmbalagem, 3> OrdemColunasEmbalagem(const QString& ordem)
{
    constexpr std::array<MedidaEmbalagem, 3> padrao{MedidaEmbalagem::Altura, MedidaEmbalagem::Largura,
                                                    MedidaEmbalagem::Comprimento};
    const QStringList nomes = ordem.split(QLatin1Char(','));
    std::array<std::optional<MedidaEmbalagem>, 3> lidas;
    for (int i = 0; i < 3; ++i) {
        const auto m = medidaDoNome(nomes.value(i));
        // A repeated name counts at its first position and leaves a gap at the later one:
        // "Altura,Altura,Comprimento" becomes Altura, Largura, Comprimento.
        if (m && std::find(lidas.begin(), lidas.end(), m) == lidas.end())
            lidas[static_cast<size_t>(i)] = m;
    }
    std::array<MedidaEmbalagem, 3> resultado = padrao;
    auto livres = padrao;
    // Keeps the measures not read, in default order. Names read are distinct, so there are as many
    // free measures as gaps to fill.
    auto fimLivres = std::remove_if(livres.begin(), livres.end(), [&lidas](MedidaEmbalagem m) {
        return std::find(lidas.begin(), lidas.end(), std::optional<MedidaEmbalagem>(m)) != lidas.end();
    });
    auto proxima = livres.begin();
    for (size_t i = 0; i < 3; ++i)
        resultado[i] = lidas[i] ? *lidas[i] : (proxima != fimLivres ? *proxima++ : padrao[i]);
    return resultado;
}

double VolumeEmbalagem(double largura, double altura, double comprimento, double soleira, bool usaSoleira,
                       int casas)
{
    // The sill widens the width alone: width 2, height 4, length 3 and sill 0.5 give 30 with it
    // and 24 without.
    const double volume = (largura + (usaSoleira ? soleira : 0.0)) * altura * comprimento;
    return os::roundHalfAway(volume, std::max(0, casas));
}

void AtualizarCubagemItem(db::Transaction& tr, int empresa, int produto, int casas, const MedidasEmbalagem* medidas)
{
    const QString registro = QStringLiteral("Produto %1 da empresa %2").arg(produto).arg(empresa);
    repeticao::repetirNaTransacao(tr, QStringLiteral("CUBAGEM_ITEM"), registro, [&] {
        // The product row is taken with a lock before the sum, so two stations changing packagings
        // of one product do not overwrite each other's total. A missing product ends the step with
        // nothing written.
        const auto item = repeticao::abrirComTrava(
            tr, QStringLiteral("SELECT CADASTRO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"),
            [&](db::Query& q) {
                q.setInt("EMPRESA", empresa);
                q.setInt("CADASTRO", produto);
            },
            registro);
        if (item->isEmpty())
            return;
        db::Query soma(tr, QStringLiteral("SELECT SUM(TOTAL) FROM PRODUTO_EMBALAGEM "
                                          "WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO"));
        soma.setInt("EMPRESA", empresa);
        soma.setInt("PRODUTO", produto);
        soma.open();
        const double cubagem = os::roundHalfAway(soma.field(0).asDouble(),
                                                 std::max(0, casas));
        // Without medidas the three dimension columns keep their values. With it they are rounded
        // to 5 places, independently of casas, which applies to the volume.
        db::Query grava(tr, medidas ? QStringLiteral("UPDATE PRODUTO SET CUBAGEM = :CUBAGEM, COMPRIMENTO = :COMPRIMENTO, "
                                                     "LARGURA = :LARGURA, ALTURA = :ALTURA "
                                                     "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO")
                                    : QStringLiteral("UPDATE PRODUTO SET CUBAGEM = :CUBAGEM "
                                                     "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        grava.setDouble("CUBAGEM", cubagem);
        if (medidas) {
            grava.setDouble("COMPRIMENTO", os::roundHalfAway(medidas->comprimento, 5));
            grava.setDouble("LARGURA", os::roundHalfAway(medidas->largura, 5));
            grava.setDouble("ALTURA", os::roundHalfAway(medidas->altura, 5));
        }
        grava.setInt("EMPRESA", empresa);
        grava.setInt("CADASTRO", produto);
        grava.execute();
    });
}
