// The entry internal control documents, in one run: the lookup's first
// window of each of its six orders over a company of 200,000 documents
// against one of 2,000 (target 1.5), and saving the 300th line of a document
// against the 10th (target 2.0: a save reads its material's lines and sums
// the document's by its key, so it should not grow with the document). Each
// measured line is deleted again (not timed). Exits with 1 when a ratio is
// above its target.
#include "internal_control/itens_controle_interno_entrada.h"
#include "internal_control/ucons_controle_interno_entrada.h"
#include "platform/db/transaction.h"
#include "services/globais.h"
#include "services/relogio.h"
#include "services/udm.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/dados.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int gEmpresa[2] = {2, 1};
constexpr int EmpresaLinhas = 3;
constexpr int Fornecedor = 40;
constexpr int LinhasAntes[2] = {9, 299};
constexpr int Materiais = 400;

// A hundredth of the documents' suppliers (names and CNPJ/CPFs spread),
// documents over three years in two series with spread numbers and totals.
QString documentos(int empresa, int linhas)
{
    return benchsupport::DocumentosFornecedores(
        QStringLiteral("    INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, "
                       "CNPJ_CPF_FORNECEDOR, EMISSAO,\n      RECEBIMENTO, TOTAL, STATUS)"),
        empresa, linhas);
}

QString cadastrosLinhas()
{
    return (benchsupport::CadastrosCompra(QStringLiteral("TIPO_MATERIA_PRIMA"), QStringLiteral("2")) +
            QStringLiteral(R"sql(INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE, EMISSAO, RECEBIMENTO, STATUS,
  TOTAL_PRODUTO, TOTAL) VALUES (%1, 1, %2, 1001, '1', '2024-06-05', '2024-06-06', 'Pendente', 1000, 1000);
INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE, EMISSAO, RECEBIMENTO, STATUS,
  TOTAL_PRODUTO, TOTAL) VALUES (%1, 2, %2, 1002, '1', '2024-06-05', '2024-06-06', 'Pendente', 1000, 1000);
)sql"))
        .arg(EmpresaLinhas)
        .arg(Fornecedor)
        .arg(Materiais);
}

QVariantMap linhaBench(int material)
{
    return {{"MATERIA_PRIMA", material}, {"UNIDADE", QStringLiteral("UN")}, {"QUANTIDADE_COMPRA", 3.0},
            {"TOTAL", 30.38},            {"NATUREZA_OPERACAO", QStringLiteral("1.102")},
            {"ITEM_CONFERIDO", QStringLiteral("2")}};
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoEmpresas base(
        QStringLiteral("bench_controle_interno_entrada.fdb"),
        QStringLiteral("200,000 and 2,000 entry documents and %1 materials").arg(Materiais),
        {{QStringLiteral("grande"), documentos(gEmpresa[1], 200000)},
         {QStringLiteral("pequena"), documentos(gEmpresa[0], 2000)},
         {QStringLiteral("linhas"), cadastrosLinhas()}});

    using namespace ordem_consulta_compra;
    const std::vector<benchsupport::CasoEmpresas> casos = benchsupport::CasosPrimeiraJanela(
        base.banco, gEmpresa, &Tfrmcons_controle_interno_entrada::declaracao,
        {{Nome, "supplier name"}, {CnpjCpf, "CNPJ/CPF"},       {Nota, "document number"},
                  {Emissao, "issue date"}, {Recebimento, "entry date"}, {Total, "total"}});
    const bool consultaOk = benchsupport::CompararCasos(casos, "2,000 documents", "200,000 documents", 2);

    // The lines: two documents filled through the same save the screen uses.
    Tdm modulo(base.banco);
    dm = &modulo;
    EmpresaAtual = EmpresaLinhas;
    DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 6, 10), QTime(9, 0)); });
    itens_entrada_ci::ParametrosControleEntrada par;
    par.controleInterno = true;
    const int docs[2] = {1, 2};
    int material = 1001;
    for (int qual : {0, 1})
        for (int i = 0; i < LinhasAntes[qual]; ++i) {
            db::Transaction tr(base.banco, db::readCommittedNoWait());
            itens_entrada_ci::GravarLinhaEntrada(tr, EmpresaLinhas, docs[qual], linhaBench(material++), par);
        }
    benchsupport::AtualizarEstatisticasIndices(base.banco, {QStringLiteral("IT_CONTROLE_INTERNO_ENTRADA"),
                                                            QStringLiteral("PRODUTO"),
                                                            QStringLiteral("MOVIMENTACAO_ESTOQUE")});
    const int medido = material;
    const auto medir = [&](int qual) {
        QElapsedTimer t;
        t.start();
        db::Transaction tr(base.banco, db::readCommittedNoWait());
        const auto e = itens_entrada_ci::GravarLinhaEntrada(tr, EmpresaLinhas, docs[qual], linhaBench(medido), par);
        const double ms = t.nsecsElapsed() / 1e6;
        db::Transaction tr2(base.banco, db::readCommittedNoWait());
        itens_entrada_ci::ExcluirLinhaEntrada(tr2, EmpresaLinhas, docs[qual], e.depois.value("SEQ").toInt(), par);
        return ms;
    };
    const QString rotulos[2] = {QString::asprintf("save of line %3d", LinhasAntes[0] + 1),
                                QString::asprintf("save of line %3d", LinhasAntes[1] + 1)};
    const double razao =
        benchsupport::CompararGravacoes(medir, 15, 20, rotulos, "saves", "line 300 / line 10", 2.0);
    DefinirRelogioEstacao(nullptr);
    dm = nullptr;
    return consultaOk && razao <= 2.0 ? 0 : 1;
}
