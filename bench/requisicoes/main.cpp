// The requisitions of a month by cost centre and account, printed and
// written as a CSV file, and by cost centre and material structure, over
// 200,000 requisition items (20,000 requisitions of ten items) against a
// company of 2,000 whose run is repeated a hundred times, so both sides
// handle as many rows: the ratio is the time per row, which should stay
// within 1.3 of the small company's. Also prints the statements each run
// sends at both sizes (the same count: no query per row) and the plans,
// which read the requisitions of the month through their issue-date index.
// Exits with 1 when a ratio is above the target or the statement counts
// differ.
#include "reports/stock_production/urel_mapa_requisicao_centro_custo.h"
#include "reports/stock_production/urel_mapa_requisicao_centro_custo_plano_contas.h"
#include "services/globais.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

const int gEmpresa[2] = {2, 1};
const int gLinhas[2] = {2000, 200000};
const int gRepeticoes[2] = {100, 1};

// Twenty cost centres and employees, fifty accounts, linhas / 20 materials
// in ten structures; linhas / 10 requisitions of ten items in March 2024 and
// as many headers again in February, which the issue-date index keeps out
// of the way.
QString registros(int empresa, int linhas)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'EMPRESA %1');
  WHILE (I <= 20) DO BEGIN
    INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, :I, 'CENTRO ' || :I);
    INSERT INTO FUNCIONARIO (EMPRESA, CADASTRO, NOME) VALUES (%1, :I, 'FUNCIONARIO ' || :I);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 10) DO BEGIN
    INSERT INTO ESTRUTURA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO, INATIVO)
    VALUES (%1, LPAD(:I, 2, '0') || '.01.01.001', 'ESTRUTURA ' || :I, '1');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 50) DO BEGIN
    INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO)
    VALUES (%1, LPAD(:I, 2, '0') || '.01.01.01.001', 'CONTA ' || :I, 'Analítico');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %3) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_MATERIA_PRIMA, UNIDADE, ESTRUTURA, PRECO_CUSTO,
      COMPRA_PRECO, PRECO_VENDA)
    VALUES (%1, :I, 'MATERIAL ' || :I, '2', 'PC', LPAD(MOD(:I, 10) + 1, 2, '0') || '.01.01.001', 1.5 + MOD(:I, 7),
      2 + MOD(:I, 5), 3 + MOD(:I, 4));
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 2 * %4) DO BEGIN
    INSERT INTO REQUISICAO_MATERIAL (EMPRESA, NUMERO, EMISSAO, FUNCIONARIO, STATUS) VALUES (%1, :I,
      IIF(:I <= %4, DATEADD(MOD(:I, 31) DAY TO TIMESTAMP '2024-03-01 08:00'),
          DATEADD(MOD(:I, 29) DAY TO TIMESTAMP '2024-02-01 08:00')), MOD(:I, 20) + 1, 'Pendente');
    I = I + 1;
  END
  I = 0;
  WHILE (I < %2) DO BEGIN
    INSERT INTO IT_REQUISICAO_MATERIAL (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, QUANTIDADE, PRECO,
      ULTIMO_CUSTO, TOTAL_ULTIMO_CUSTO, CENTRO_CUSTO, PLANO_CONTAS, FUNCIONARIO)
    VALUES (%1, :I / 10 + 1, MOD(:I, 10) + 1, MOD(:I * 7, %3) + 1, 'MATERIAL ' || (MOD(:I * 7, %3) + 1),
      1 + MOD(:I, 9), 2.5, 1.75, 1.75 * (1 + MOD(:I, 9)), MOD(:I, 20) + 1,
      LPAD(MOD(:I, 50) + 1, 2, '0') || '.01.01.01.001', MOD(:I, 20) + 1);
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(linhas).arg(linhas / 20).arg(linhas / 10);
}

void marco(PeriodoRelatorio& p)
{
    p.inicial->edit->setText(QStringLiteral("01/03/2024"));
    p.final->edit->setText(QStringLiteral("31/03/2024"));
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 3, 20), QTime(10, 0)); });
    benchsupport::BancoTelas base(
        QStringLiteral("bench_requisicoes.fdb"), QStringLiteral("200,000 and 2,000 requisition items of a month"),
        {{QStringLiteral("registros_grande"), registros(gEmpresa[1], gLinhas[1])},
         {QStringLiteral("registros_pequena"), registros(gEmpresa[0], gLinhas[0])}},
        {QStringLiteral("REQUISICAO_MATERIAL"), QStringLiteral("IT_REQUISICAO_MATERIAL"),
         QStringLiteral("PRODUTO"), QStringLiteral("CENTRO_CUSTO"), QStringLiteral("PLANO_CONTAS"),
         QStringLiteral("FUNCIONARIO"), QStringLiteral("ESTRUTURA_MATERIA_PRIMA")});

    // The screens of each company, as a user keeps them open between runs.
    std::unique_ptr<Tfrmrel_mapa_requisicao_centro_custo_plano_contas> contas[2];
    std::unique_ptr<Tfrmrel_mapa_requisicao_centro_custo> centros[2];
    for (int qual = 0; qual < 2; ++qual) {
        EmpresaAtual = gEmpresa[qual];
        dm->AbrirParametrosEmpresa();
        // The filters set by hand: "Limpar" would check the screen's access.
        contas[qual] = std::make_unique<Tfrmrel_mapa_requisicao_centro_custo_plano_contas>();
        contas[qual]->cbempresa->setChecked(true);
        contas[qual]->edtempresa->buscar(gEmpresa[qual]);
        contas[qual]->cbemissao->setChecked(true);
        marco(contas[qual]->periodo);
        contas[qual]->cbultimo_custo->setChecked(true);
        centros[qual] = std::make_unique<Tfrmrel_mapa_requisicao_centro_custo>();
        marco(centros[qual]->periodo);
        centros[qual]->rgfiltro.escolher(0);
        centros[qual]->estrutura.inicial->edit->setText(QStringLiteral("01.01.01.001"));
        centros[qual]->estrutura.final->edit->setText(QStringLiteral("99.99.99.999"));
        centros[qual]->centro_custo.inicial->edit->setText(QStringLiteral("1"));
        centros[qual]->centro_custo.final->edit->setText(QStringLiteral("999999"));
        centros[qual]->cbagrupar_centro->setChecked(true);
    }
    const QString csv = base.pasta.filePath(QStringLiteral("REQUISCAO_MATERIAIS.csv"));

    const auto paginas = [](LayoutRelatorio* l) { return int(l->relatorio.generate()->pages.size()); };
    const auto contasImpresso = [&](int qual) {
        EmpresaAtual = gEmpresa[qual];
        dm->AbrirParametrosEmpresa();
        if (!contas[qual]->PrepararRelatorio())
            return -1;
        paginas(contas[qual]->layoutRelatorio(QStringLiteral("qr")));
        return contas[qual]->query1->recordCount();
    };
    const auto contasCsv = [&](int qual) {
        EmpresaAtual = gEmpresa[qual];
        dm->AbrirParametrosEmpresa();
        QString erro;
        if (!contas[qual]->PrepararRelatorio() || !contas[qual]->GravarArquivoCsv(csv, &erro))
            return -1;
        return contas[qual]->query1->recordCount();
    };
    const auto centrosEstrutura = [&](int qual) {
        EmpresaAtual = gEmpresa[qual];
        dm->AbrirParametrosEmpresa();
        if (!centros[qual]->PrepararRelatorio())
            return -1;
        paginas(centros[qual]->layoutRelatorio(QStringLiteral("qr_windows")));
        return centros[qual]->query1->recordCount();
    };

    const std::vector<benchsupport::AcaoEmpresas> acoes = {{"by cost centre and account, printed", contasImpresso},
                                                           {"by cost centre and account, CSV file", contasCsv},
                                                           {"by cost centre and structure, printed", centrosEstrutura}};
    const bool mesmas = benchsupport::CompararComandos(acoes);
    EmpresaAtual = gEmpresa[1];
    dm->AbrirParametrosEmpresa();
    bool planos = true;
    for (TRelatorioBase* r : {static_cast<TRelatorioBase*>(contas[1].get()), static_cast<TRelatorioBase*>(centros[1].get())}) {
        r->PrepararRelatorio();
        db::Query q(*r->trgeral, r->query1->sql());
        const QString plano = q.plan();
        std::printf("\n%s:\n%s\n", qPrintable(r->objectName()), qPrintable(plano));
        planos = planos && plano.contains(QLatin1String("IDXEMISSAO_REQUISICAO_MATERIAL"));
    }
    if (!planos)
        std::printf("\na plan does not read the requisitions through their issue-date index\n");

    const bool dentro = benchsupport::CompararAcoes(acoes, gRepeticoes, "2,000 rows x 100", "200,000 rows", 5, 1.3);
    for (int qual = 0; qual < 2; ++qual) {
        contas[qual].reset();
        centros[qual].reset();
    }
    return dentro && mesmas && planos ? 0 : 1;
}
