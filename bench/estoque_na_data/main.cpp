// Stock at a past day over 200,000 movement rows against 2,000, in one run:
// the conference inventory at a reference day (purchase invoices, sales
// invoices, requisitions, adjustments and material entries, 40,000 each on
// 10,000 items) and the product stock by group at a past day (issues,
// product entries, sales and purchase invoices, 200,000 document items). The small
// company (100 items) is run a hundred times, so both sides handle as many
// rows: the ratio is the time per row, which should stay within 1.3. Also
// prints the statements of each run at both sizes (one per source besides
// the report's own, the same count) and the plans, each of which must read its movement table through
// a date index. Exits with 1 when a ratio is above the target, the counts
// differ or a plan reads a movement table without its date index.
#include "reports/stock_production/urel_mapa_estoque_produto_por_grupo_subgrupo.h"
#include "reports/stock_production/urel_mapa_inventario_materia_prima.h"
#include "services/globais.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/relatorios.h"
#include "bench/support/sem_dialogos.h"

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

// linhas / 20 items, the odd ones finished products of group 1, the even
// ones raw materials; linhas / 5 rows of each movement source (ten items a
// document) and twice as many product issues and entries, dated from the
// 1st to the 19th of March at 08:00: those of the 16th on are after the day.
QString registros(int empresa, int linhas)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE D TIMESTAMP;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'EMPRESA %1');
  INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE) VALUES (%1, 'E1', 'COMPRA', '2');
  INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE) VALUES (%1, 'S1', 'VENDA', '2');
  INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, 1, 'GRUPO');
  INSERT INTO SUBGRUPO_PRODUTO (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (%1, 1, 1, 'SUBGRUPO');
  WHILE (I <= %2) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, TIPO_MATERIA_PRIMA, CLASSIFICACAO_PRODUTO,
      GRUPO, SUBGRUPO, SALDO, MINIMA, COMPRA_CUSTO_MEDIO, PRECO_CUSTO, CUBAGEM, CONTROLA_ESTOQUE, INATIVO)
    VALUES (%1, :I, 'ITEM ' || :I, 'UN', IIF(MOD(:I, 2) = 1, '2', '1'), IIF(MOD(:I, 2) = 1, '1', '2'), 'Acabado',
      1, 1, 100 + MOD(:I, 7), 1, 2.5, 3, 0.5, '2', '1');
    I = I + 1;
  END
  I = 0;
  WHILE (I < %3) DO BEGIN
    D = DATEADD(MOD(:I, 19) DAY TO TIMESTAMP '2024-03-01 08:00');
    INSERT INTO ENTRADA (EMPRESA, NUMERO, STATUS, NATUREZA, EMISSAO, RECEBIMENTO) VALUES (%1, :I + 1, 'Lançada', 'E1', :D, :D);
    INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOTA_ENTRADA, NATUREZA_OPERACAO, EMISSAO)
    VALUES (%1, 1, :I + 1, 'NFE Autorizada', '1', 'S1', :D);
    INSERT INTO REQUISICAO_MATERIAL (EMPRESA, NUMERO, EMISSAO) VALUES (%1, :I + 1, :D);
    INSERT INTO ENTRADA_ESTOQUE_MATERIAL (EMPRESA, NUMERO, EMISSAO) VALUES (%1, :I + 1, :D);
    INSERT INTO BAIXA_ESTOQUE_PRODUTO (EMPRESA, NUMERO, EMISSAO) VALUES (%1, 2 * :I + 1, :D);
    INSERT INTO BAIXA_ESTOQUE_PRODUTO (EMPRESA, NUMERO, EMISSAO) VALUES (%1, 2 * :I + 2, :D);
    INSERT INTO ENTRADA_ESTOQUE_PRODUTO (EMPRESA, NUMERO, EMISSAO) VALUES (%1, 2 * :I + 1, :D);
    INSERT INTO ENTRADA_ESTOQUE_PRODUTO (EMPRESA, NUMERO, EMISSAO) VALUES (%1, 2 * :I + 2, :D);
    I = I + 1;
  END
  I = 0;
  WHILE (I < %4) DO BEGIN
    D = DATEADD(MOD(:I / 10, 19) DAY TO TIMESTAMP '2024-03-01 08:00');
    INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE, PRO_CUSTO_MEDIO, MOVIMENTA_ESTOQUE)
    VALUES (%1, :I / 10 + 1, MOD(:I, 10) + 1, MOD(:I, %2) + 1, 2, 2.5, '2');
    INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, QUANTIDADE, ESTOQUE_PRODUTO, ESTOQUE_QUANTIDADE)
    VALUES (%1, 1, :I / 10 + 1, MOD(:I, 10) + 1, 2 * MOD(:I, %2 / 2) + 1, 1, 2 * MOD(:I, %2 / 2) + 1, 1);
    INSERT INTO IT_REQUISICAO_MATERIAL (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE)
    VALUES (%1, :I / 10 + 1, MOD(:I, 10) + 1, MOD(:I * 3, %2) + 1, 1);
    INSERT INTO ACERTO_ESTOQUE_MATERIA_PRIMA (EMPRESA, MATERIA_PRIMA, SEQ, DATA, TIPO, QUANTIDADE)
    VALUES (%1, MOD(:I, %2) + 1, :I, :D, IIF(MOD(:I, 2) = 0, 'Entrada', 'Saída'), 1);
    INSERT INTO IT_ENTRADA_ESTOQUE_MATERIAL (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE)
    VALUES (%1, :I / 10 + 1, MOD(:I, 10) + 1, MOD(:I * 7, %2) + 1, 1);
    INSERT INTO IT_BAIXA_ESTOQUE_PRODUTO (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE)
    VALUES (%1, :I / 5 + 1, MOD(:I, 5) + 1, 2 * MOD(:I, %2 / 2) + 1, 1);
    INSERT INTO IT_BAIXA_ESTOQUE_PRODUTO (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE)
    VALUES (%1, :I / 5 + 1, MOD(:I, 5) + 6, 2 * MOD(:I * 3, %2 / 2) + 1, 1);
    INSERT INTO IT_ENTRADA_ESTOQUE_PRODUTO (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE)
    VALUES (%1, :I / 5 + 1, MOD(:I, 5) + 1, 2 * MOD(:I * 7, %2 / 2) + 1, 1);
    INSERT INTO IT_ENTRADA_ESTOQUE_PRODUTO (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE)
    VALUES (%1, :I / 5 + 1, MOD(:I, 5) + 6, 2 * MOD(:I * 11, %2 / 2) + 1, 1);
    I = I + 1;
  END
END^
SET TERM ; ^
)sql")
        .arg(empresa)
        .arg(linhas / 20)
        .arg(linhas / 50)
        .arg(linhas / 5);
}

// The two screens check the user's access when they restore their defaults:
// user 1 may open both in both companies.
QString acesso()
{
    QString s = QStringLiteral(
        "INSERT INTO MODULO_SISTEMA (CADASTRO, DESCRICAO) VALUES (38000, 'RELATORIOS');\n"
        "INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) VALUES (38111, 'INVENTARIO', "
        "'frmrel_mapa_inventario_materia_prima', 38000);\n"
        "INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) VALUES (38131, 'ESTOQUE PRODUTO', "
        "'frmrel_mapa_estoque_produto_por_grupo_subgrupo', 38000);\n");
    for (const int empresa : gEmpresa)
        for (const int tela : {38111, 38131})
            s += QStringLiteral("INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) VALUES "
                                "(%1, 1, 38000, %2, '2');\n")
                     .arg(empresa)
                     .arg(tela);
    return s;
}

// Each statement's plan must name the date index of its movement table.
bool PlanosPorData(db::Transaction& tr, const char* titulo, const QList<SqlRelatorio>& consultas,
                   const QStringList& indices)
{
    bool todos = true;
    for (qsizetype i = 0; i < consultas.size(); ++i) {
        db::Query q(tr, consultas[i].texto());
        const QString plano = q.plan();
        const bool usa = plano.contains(indices[i]);
        todos = todos && usa;
        std::printf("\n%s, source %lld (%s %s):\n%s\n", titulo, static_cast<long long>(i + 1), qPrintable(indices[i]),
                    usa ? "read" : "NOT READ", qPrintable(plano));
    }
    return todos;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A message box would wait for ever offscreen: the run stops with its text.
    SemDialogos semDialogos;
    ui::setDialogService(&semDialogos);
    UsuarioAtual = 1;
    DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 3, 20), QTime(10, 0)); });
    QTemporaryDir dir;
    const QString caminho = benchsupport::CriarBancoAnunciado(
        dir, QStringLiteral("bench_estoque_na_data.fdb"),
        QStringLiteral("200,000 and 2,000 movement rows and document items"),
        {{QStringLiteral("registros_grande"), registros(gEmpresa[1], gLinhas[1])},
         {QStringLiteral("registros_pequena"), registros(gEmpresa[0], gLinhas[0])},
         {QStringLiteral("acesso"), acesso()}});
    db::Database banco;
    banco.attach(caminho, {QStringLiteral("SYSDBA"), {}, {}});
    benchsupport::AtualizarEstatisticasIndices(
        banco, {QStringLiteral("PRODUTO"), QStringLiteral("ENTRADA"), QStringLiteral("IT_ENTRADA"), QStringLiteral("NOTA"),
                QStringLiteral("IT_NOTA"), QStringLiteral("REQUISICAO_MATERIAL"), QStringLiteral("IT_REQUISICAO_MATERIAL"),
                QStringLiteral("ACERTO_ESTOQUE_MATERIA_PRIMA"), QStringLiteral("ENTRADA_ESTOQUE_MATERIAL"),
                QStringLiteral("IT_ENTRADA_ESTOQUE_MATERIAL"), QStringLiteral("BAIXA_ESTOQUE_PRODUTO"),
                QStringLiteral("IT_BAIXA_ESTOQUE_PRODUTO"), QStringLiteral("ENTRADA_ESTOQUE_PRODUTO"),
                QStringLiteral("IT_ENTRADA_ESTOQUE_PRODUTO")});
    Tdm modulo(banco);
    dm = &modulo;

    const QDate dia(2024, 3, 15);
    std::unique_ptr<Tfrmrel_mapa_inventario_materia_prima> inventario[2];
    std::unique_ptr<Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo> produtos[2];
    for (int qual = 0; qual < 2; ++qual) {
        EmpresaAtual = gEmpresa[qual];
        inventario[qual] = std::make_unique<Tfrmrel_mapa_inventario_materia_prima>();
        produtos[qual] = std::make_unique<Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo>();
        Tfrmrel_mapa_inventario_materia_prima& i = *inventario[qual];
        i.Limpar();
        i.cbdata->setChecked(true);
        i.edtdata->definir(dia);
        i.cbsaldo_zerado->setChecked(true);
        i.cbsaldo_negativo->setChecked(true);
        Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo& p = *produtos[qual];
        p.Limpar();
        p.edtdata->definir(dia);
        p.cbempresa->setChecked(true);
        p.empresa->buscar(gEmpresa[qual]);
        p.cbzerado->setChecked(true);
        p.cbnegativo->setChecked(true);
    }
    const auto linhasInventario = benchsupport::RodadaEmpresa(gEmpresa, inventario, [&](auto& t) {
        return t.PrepararRelatorio() ? t.tbtemp->recordCount() : -1;
    });
    const auto linhasProdutos = benchsupport::RodadaEmpresa(gEmpresa, produtos, [&](auto& t) {
        return t.PrepararRelatorio() ? t.tbtemp->recordCount() : -1;
    });
    const std::vector<benchsupport::AcaoEmpresas> acoes = {{"inventory at a reference day", linhasInventario},
                                                           {"product stock at a past day", linhasProdutos}};
    const bool mesmas = benchsupport::CompararComandos(acoes);

    EmpresaAtual = gEmpresa[1];
    inventario[1]->trgeral->ensureActive();
    const bool planosInventario =
        PlanosPorData(*inventario[1]->trgeral, "inventory", inventario[1]->ConsultasMovimento(dia),
                      {QStringLiteral("IDXRECEBIMENTO_ENTRADA"), QStringLiteral("IDXEMISSAO_NOTA_FISCAL"),
                       QStringLiteral("IDXEMISSAO_REQUISICAO_MATERIAL"), QStringLiteral("IDXDATA_ACERTO_ESTOQUE_MATERIA"),
                       QStringLiteral("IDXEMISSAO_ENTRADA_ESTOQUE_MAT")});
    const bool planosProdutos =
        PlanosPorData(*inventario[1]->trgeral, "product stock", produtos[1]->ConsultasDocumentos(),
                         {QStringLiteral("IDXEMISSAO_BAIXA_ESTOQUE_PROD"), QStringLiteral("IDXEMISSAO_ORDEM_PRODUCAO"),
                          QStringLiteral("IDXEMISSAO_NOTA_FISCAL"), QStringLiteral("IDXEMISSAO_ENTRADA_ESTOQUE_PROD"),
                          QStringLiteral("IDXEMISSAO_CONTROLE_PROD_DIARIA"),
                          QStringLiteral("IDXDATA_ACERTO_ESTOQUE_MATERIA"), QStringLiteral("IDXRECEBIMENTO_ENTRADA")});

    const bool planos = planosInventario && planosProdutos;
    const bool dentro = benchsupport::CompararAcoes(acoes, gRepeticoes, "2,000 rows x 100", "200,000 rows", 5, 1.3);
    for (int qual = 0; qual < 2; ++qual) {
        inventario[qual].reset();
        produtos[qual].reset();
    }
    dm = nullptr;
    return dentro && mesmas && planos ? 0 : 1;
}
