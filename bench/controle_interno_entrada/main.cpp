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
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE N VARCHAR(14);
DECLARE F INTEGER;
BEGIN
  WHILE (I <= %2 / 100) DO BEGIN
    N = LPAD(MOD(:I * 7919, 100000000), 8, '0') || '000199';
    INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF)
    VALUES (%1, :I, 'FORNECEDOR ' || MOD(:I * 7919, %2) || ' LTDA',
      SUBSTRING(:N FROM 1 FOR 2) || '.' || SUBSTRING(:N FROM 3 FOR 3) || '.' || SUBSTRING(:N FROM 6 FOR 3) || '/' ||
      SUBSTRING(:N FROM 9 FOR 4) || '-' || SUBSTRING(:N FROM 13 FOR 2));
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO BEGIN
    F = 1 + MOD(:I * 31, %2 / 100);
    INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, NOTA, SERIE, FORNECEDOR, CNPJ_CPF_FORNECEDOR, EMISSAO,
      RECEBIMENTO, TOTAL, STATUS)
    SELECT %1, :I, MOD(:I * 7919, %2) + 1, 1 + MOD(:I, 2), :F, CNPJ_CPF, DATEADD(MOD(:I, 1000) DAY TO DATE '2022-01-01'),
      DATEADD(MOD(:I, 1000) + 1 DAY TO DATE '2022-01-01'), MOD(:I * 104729, 100000) / 10.0, 'Lançada'
      FROM FORNECEDOR WHERE EMPRESA = %1 AND CADASTRO = :F;
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(linhas);
}

QString cadastrosLinhas()
{
    return QStringLiteral(R"sql(
INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (%1, %2, 'FORNECEDOR', '1');
INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE, GERA_FATURAMENTO_OPERACIONAL, INCIDE_ICMS)
VALUES (%1, '1.102', 'COMPRA', '2', '2', '2');
UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, FATOR_CONVERSAO) VALUES (%1, 'UN', 0);
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  WHILE (I <= %3) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, CONTROLA_ESTOQUE, SALDO, TIPO_MATERIA_PRIMA, INATIVO,
      COMPRA_QUANTIDADE, COMPRA_PRECO, COMPRA_TOTAL, COMPRA_DATA, COMPRA_ENTRADA, COMPRA_TIPO_ENTRADA, COMPRA_NOTA,
      COMPRA_SERIE, COMPRA_SEQ, COMPRA_FORNECEDOR, COMPRA_ULTIMO_CUSTO, COMPRA_CUSTO_MEDIO)
    VALUES (%1, 1000 + :I, 'MATERIAL ' || :I, 'UN', '2', 100, '2', '1', 7, 4.1234, 28.86, '2024-01-02', 9, 'NF', 900,
      '1', 3, %2, 4.5678, 4.4321);
    I = I + 1;
  END
END^
SET TERM ; ^
INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE, EMISSAO, RECEBIMENTO, STATUS,
  TOTAL_PRODUTO, TOTAL) VALUES (%1, 1, %2, 1001, '1', '2024-06-05', '2024-06-06', 'Pendente', 1000, 1000);
INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE, EMISSAO, RECEBIMENTO, STATUS,
  TOTAL_PRODUTO, TOTAL) VALUES (%1, 2, %2, 1002, '1', '2024-06-05', '2024-06-06', 'Pendente', 1000, 1000);
)sql")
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

void Consultar(const db::Database& banco, int qual, int ordem)
{
    EmpresaAtual = gEmpresa[qual];
    JanelaConsulta j(banco, Tfrmcons_controle_interno_entrada::declaracao());
    j.definirOrdem(ordem);
    j.listar(QString());
    benchmark::DoNotOptimize(j.codigoAtual());
    benchmark::DoNotOptimize(j.rowCount());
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
    const struct {
        int ordem;
        const char* nome;
    } ordens[] = {{Nome, "supplier name"}, {CnpjCpf, "CNPJ/CPF"},       {Nota, "document number"},
                  {Emissao, "issue date"}, {Recebimento, "entry date"}, {Total, "total"}};
    std::vector<benchsupport::CasoEmpresas> casos;
    for (const auto& o : ordens)
        casos.push_back({o.nome, [&base, o](int qual) { Consultar(base.banco, qual, o.ordem); }});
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
    for (int i = 0; i < 20; ++i)
        medir(i % 2);
    std::vector<double> tempos[2], razoes;
    constexpr int Rodadas = 15, Vezes = 20;
    for (int r = 0; r < Rodadas; ++r) {
        std::vector<double> rodada[2];
        for (int v = 0; v < Vezes; ++v)
            for (int k = 0; k < 2; ++k) {
                const int qual = (r + k) % 2;
                rodada[qual].push_back(medir(qual));
            }
        double med[2];
        for (int qual : {0, 1}) {
            std::sort(rodada[qual].begin(), rodada[qual].end());
            med[qual] = rodada[qual][rodada[qual].size() / 2];
            tempos[qual].insert(tempos[qual].end(), rodada[qual].begin(), rodada[qual].end());
        }
        razoes.push_back(med[1] / med[0]);
    }
    for (int qual : {0, 1}) {
        std::sort(tempos[qual].begin(), tempos[qual].end());
        std::printf("save of line %3d: median %.3f ms (p10 %.3f, p90 %.3f) over %zu saves\n", LinhasAntes[qual] + 1,
                    tempos[qual][tempos[qual].size() / 2], tempos[qual][tempos[qual].size() / 10],
                    tempos[qual][tempos[qual].size() * 9 / 10], tempos[qual].size());
    }
    std::sort(razoes.begin(), razoes.end());
    const double razao = razoes[razoes.size() / 2];
    std::printf("ratio line 300 / line 10 (median of %d rounds): %.2f (target 2.0)\n", Rodadas, razao);
    DefinirRelogioEstacao(nullptr);
    dm = nullptr;
    return consultaOk && razao <= 2.0 ? 0 : 1;
}
