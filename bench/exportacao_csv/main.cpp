// The CSV export's receivables and customers files of a company of 200,000
// titles (one customer per forty) against one of 2,000 titles: the writer
// goes row by row without looking back, so a row of the large company should
// cost what a row of the small one does. Prints the time per row of each
// file in both companies and their ratio; exits with 1 when a ratio is above
// 1.3.
#include "maintenance/exportacao_csv.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/transaction.h"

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
const int gTitulos[2] = {2000, 200000};

QString titulos(int empresa, int quantidade)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE C INTEGER;
BEGIN
  UPDATE OR INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'EMPRESA %1') MATCHING (EMPRESA);
  WHILE (I <= %2 / 40 + 1) DO BEGIN
    INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, CIDADE, ESTADO, CNPJ_CPF, DATA_CADASTRO, OBSERVACAO)
    VALUES (%1, :I, 'CLIENTE ' || :I || ' LTDA', 'RUA ' || MOD(:I, 97) || '; SALA 2', 'CIDADE', 'SP',
      '11.222.333/0001-81', CURRENT_TIMESTAMP, 'OBSERVAÇÃO DO CLIENTE ' || :I);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO BEGIN
    C = MOD(:I, %2 / 40 + 1) + 1;
    INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO,
      OBSERVACAO)
    VALUES (%1, 'NF', :C, :I, 1, 1, DATEADD(-MOD(:I * 31, 1097) DAY TO CURRENT_DATE),
      DATEADD(30 - MOD(:I * 31, 1097) DAY TO CURRENT_DATE), 10.25 + MOD(:I, 1000), IIF(MOD(:I, 10) = 0, 10, 0),
      'TITULO ' || :I);
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(quantidade);
}

// Median of the export's time per row, in microseconds.
double microssegundosPorLinha(db::Database& banco, const SecaoCsv& secao, int qual, const QString& pasta, int vezes)
{
    std::vector<double> medidas;
    for (int i = 0; i < vezes; ++i) {
        db::Transaction tr(banco);
        QElapsedTimer relogio;
        relogio.start();
        const int linhas = GerarArquivoCsv(tr, secao, gEmpresa[qual], pasta);
        medidas.push_back(double(relogio.nsecsElapsed()) / 1000.0 / std::max(linhas, 1));
        tr.commit();
    }
    std::sort(medidas.begin(), medidas.end());
    return medidas[medidas.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_exportacao_csv.fdb"), QStringLiteral("200,000 and 2,000 receivable titles"),
        {{QStringLiteral("grande"), titulos(gEmpresa[1], gTitulos[1])},
         {QStringLiteral("pequena"), titulos(gEmpresa[0], gTitulos[0])}});

    bool dentro = true;
    for (const SecaoCsv& secao : SecoesCsv()) {
        if (secao.nome != QLatin1String("Contas a Receber") && secao.nome != QLatin1String("Cliente"))
            continue;
        // Warmed once in each company, then the medians.
        microssegundosPorLinha(base.banco, secao, 0, base.pasta.path(), 1);
        microssegundosPorLinha(base.banco, secao, 1, base.pasta.path(), 1);
        const double pequena = microssegundosPorLinha(base.banco, secao, 0, base.pasta.path(), 31);
        const double grande = microssegundosPorLinha(base.banco, secao, 1, base.pasta.path(), 5);
        const double razao = grande / pequena;
        std::printf("%-18s %8.2f us/row at 2,000 titles  %8.2f us/row at 200,000 titles  ratio %.2f (target 1.30)\n",
                    qPrintable(secao.nome), pequena, grande, razao);
        dentro = dentro && razao <= 1.3;
    }
    return dentro ? 0 : 1;
}
