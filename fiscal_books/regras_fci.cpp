#include "fiscal_books/regras_fci.h"
#include "fiscal_books/funcoes_sped.h"

#include "frames/ponto_salvamento.h"
#include "invoice/registro_nota.h"
#include "platform/os/replace_file.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <stdexcept>

namespace regras_fci {

QDateTime inicioDia(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

} // namespace regras_fci

double ValorMedioVendaInterestadual(db::Transaction& tr, int empresa, int produto, const QDate& dataFicha)
{
    const auto [inicio, fim] = PeriodoMediaVendaFci(dataFicha);
    db::Query q(tr, QStringLiteral(
                        "SELECT SUM(I.QUANTIDADE) I_QUANTIDADE, SUM(I.TOTAL - COALESCE(I.DESCONTO_ICMS, 0)) I_TOTAL "
                        "FROM NOTA N "
                        "JOIN IT_NOTA I ON I.EMPRESA = N.EMPRESA AND I.SERIE = N.SERIE AND I.NUMERO = N.NUMERO "
                        "JOIN NATUREZA_OPERACAO NA ON NA.EMPRESA = I.EMPRESA AND NA.CADASTRO = I.NATUREZA_OPERACAO "
                        "JOIN PARSIS PA ON PA.EMPRESA = N.EMPRESA "
                        "WHERE N.EMPRESA = :EMPRESA AND N.EMISSAO >= :INICIO AND N.EMISSAO < :FIM "
                        "AND N.NOTA_ENTRADA = '1' AND NA.GERA_FATURAMENTO_OPERACIONAL = '2' "
                        "AND N.STATUS IN (:FATURADA, :AUTORIZADA) AND N.ESTADO_CLIENTE <> PA.ESTADO "
                        "AND I.PRODUTO = :PRODUTO"));
    q.setInt("EMPRESA", empresa);
    q.setDateTime("INICIO", regras_fci::inicioDia(inicio));
    q.setDateTime("FIM", regras_fci::inicioDia(fim.addDays(1)));
    q.setString("FATURADA", status_nota::Faturada);
    q.setString("AUTORIZADA", status_nota::NfeAutorizada);
    q.setInt("PRODUTO", produto);
    q.open();
    const double quantidade = q.field("I_QUANTIDADE").asDouble();
    const double total = q.field("I_TOTAL").asDouble();
    if (quantidade <= 0 || total <= 0)
        return 0;
    return os::roundMoney(total / quantidade);
}

std::optional<FichaAnteriorFci> FichaAnteriorFciProduto(db::Transaction& tr, int empresa, int produto,
                                                        const QDateTime& data)
{
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 PERCENTUAL_CONTEUDO_IMPORTACAO, NUMERO_FCI FROM FCI "
                                   "WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO AND DATA < :DATA "
                                   "AND NUMERO_FCI IS NOT NULL AND TRIM(NUMERO_FCI) <> '' ORDER BY DATA DESC, NUMERO DESC"));
    q.setInt("EMPRESA", empresa);
    q.setInt("PRODUTO", produto);
    q.setDateTime("DATA", data);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return FichaAnteriorFci{q.field(0).asDouble(), q.field(1).asString()};
}

GeracaoFci GerarArquivoFciMes(db::Transaction& tr, int empresa, const QDate& inicio, const QDate& fim,
                              const QString& pasta)
{
    if (!QDir().mkpath(pasta))
        throw std::runtime_error(
            (QStringLiteral("O Sistema não Conseguiu criar o Diretório ") + pasta + QStringLiteral(". Verifique..."))
                .toStdString());
    EmpresaFci e;
    {
        db::Query p(tr, QStringLiteral("SELECT CNPJ, INSTITUICAO, IE, ENDERECO, NUMERO, CEP, CIDADE, ESTADO FROM PARSIS "
                                       "WHERE EMPRESA = :EMPRESA"));
        p.setInt("EMPRESA", empresa);
        p.open();
        e = {p.field(0).asString(), p.field(1).asString(), p.field(2).asString(), p.field(3).asString(),
             p.field(4).asString(), p.field(5).asString(), p.field(6).asString(),
             p.field(7).asString()};
    }
    db::Query q(tr, QStringLiteral("SELECT F.NUMERO, F.DATA, F.PRODUTO, P.DESCRICAO, P.CLASSIFICACAO_FISCAL, P.UNIDADE, "
                                   "F.VALOR_MEDIO_VENDA, F.VALOR_CONTEUDO_IMPORTACAO, F.PERCENTUAL_CONTEUDO_IMPORTACAO "
                                   "FROM FCI F LEFT OUTER JOIN PRODUTO P ON P.EMPRESA = F.EMPRESA AND P.CADASTRO = F.PRODUTO "
                                   "WHERE F.EMPRESA = :EMPRESA AND F.DATA >= :INICIO AND F.DATA < :FIM "
                                   "ORDER BY F.DATA, F.NUMERO"));
    q.setInt("EMPRESA", empresa);
    q.setDateTime("INICIO", regras_fci::inicioDia(inicio));
    q.setDateTime("FIM", regras_fci::inicioDia(fim.addDays(1)));
    q.open();
    QList<ProdutoFci> novos;
    QList<std::pair<int, QString>> mantidos;
    for (q.first(); !q.eof(); q.next()) {
        const int produto = q.field("PRODUTO").asInt();
        const double percentual = q.field("PERCENTUAL_CONTEUDO_IMPORTACAO").asDouble();
        const auto anterior = FichaAnteriorFciProduto(tr, empresa, produto, q.field("DATA").asDateTime());
        if (MantemNumeroFci(anterior, percentual)) {
            mantidos.append({q.field("NUMERO").asInt(), anterior->numeroFci});
            continue;
        }
        novos.append({q.field("DESCRICAO").asString(), q.field("CLASSIFICACAO_FISCAL").asString(),
                      q.field("UNIDADE").asString(), produto, q.field("VALOR_MEDIO_VENDA").asDouble(),
                      q.field("VALOR_CONTEUDO_IMPORTACAO").asDouble(), percentual});
    }
    const QString caminho = QDir(pasta).filePath(NomeArquivoFci(inicio, fim));
    // The kept numbers are written first and committed only with the file in
    // place: a sheet another station holds leaves no file, and a file that
    // cannot be written leaves no sheet marked.
    PontoSalvamento mantidosGravados(tr, "FCI_MANTIDOS");
    db::Query u(tr, QStringLiteral("UPDATE FCI SET NUMERO_FCI = :NUMERO_FCI, STATUS = 'Mantido' "
                                   "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    for (const auto& [numero, fci] : mantidos) {
        u.setString("NUMERO_FCI", fci);
        u.setInt("EMPRESA", empresa);
        u.setInt("NUMERO", numero);
        u.execute();
    }
    // For the tax authority, with the company's prices: the user's alone.
    if (!os::replaceFile(caminho, GerarArquivoFci(e, novos), 0600))
        throw std::runtime_error((QStringLiteral("Não foi possível gravar o arquivo ") + caminho +
                                  QStringLiteral(". Verifique...")).toStdString());
    mantidosGravados.concluir();
    tr.commitRetaining();
    return {caminho, static_cast<int>(novos.size()), static_cast<int>(mantidos.size())};
}

LeituraRetornoFci AplicarRetornoFci(db::Transaction& tr, int empresa, const QByteArray& conteudo,
                                    const QDate& inicioPadrao)
{
    const RetornoFci r = LerRetornoFci(conteudo);
    LeituraRetornoFci resultado;
    resultado.erros = r.erros;
    // The numbers are the declarant's: another company's return (product
    // codes overlap between companies) is never applied here.
    db::Query empresaCnpj(tr, QStringLiteral("SELECT CNPJ FROM PARSIS WHERE EMPRESA = :EMPRESA"));
    empresaCnpj.setInt("EMPRESA", empresa);
    empresaCnpj.open();
    const QString cnpj = empresaCnpj.isEmpty() ? QString() : ExtrairDigitosSped(empresaCnpj.field(0).asString());
    empresaCnpj.close();
    if (r.cnpj != cnpj || cnpj.isEmpty())
        resultado.erros.prepend(r.cnpj.isEmpty()
                                    ? QStringLiteral("O arquivo não traz o CNPJ do declarante (registro 0000).")
                                    : QStringLiteral("Linha %1: o arquivo é do CNPJ %2, que não é o CNPJ desta empresa (%3).")
                                          .arg(r.linhaCnpj)
                                          .arg(r.cnpj, cnpj));
    if (!resultado.erros.isEmpty())
        return resultado;
    const QDate inicio = r.dataInicial.value_or(inicioPadrao);
    resultado.inicio = inicio;
    // A file answers the sheets of its month: a later month's sheet of the
    // product, sent in its own file, waits for its own number.
    db::Query u(tr, QStringLiteral("UPDATE FCI SET NUMERO_FCI = :NUMERO_FCI, STATUS = 'Atualizado' "
                                   "WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO AND DATA >= :INICIO "
                                   "AND DATA < :FIM AND STATUS = 'Pendente'"));
    try {
        for (const NumeroRetornoFci& n : r.numeros) {
            u.setString("NUMERO_FCI", n.numeroFci);
            u.setInt("EMPRESA", empresa);
            u.setInt("PRODUTO", n.produto);
            u.setDateTime("INICIO", regras_fci::inicioDia(inicio));
            u.setDateTime("FIM", regras_fci::inicioDia(QDate(inicio.year(), inicio.month(), 1).addMonths(1)));
            u.execute();
            resultado.atualizadas += u.rowsAffected();
        }
        tr.commitRetaining();
    } catch (...) {
        resultado.atualizadas = 0;
        tr.rollbackRetaining();
        throw;
    }
    return resultado;
}
