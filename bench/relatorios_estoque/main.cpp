// The size-grid stock map over 200,000 bar-code rows and the raw-material
// list over 200,000 materials, each against a company of 2,000 whose run is
// repeated a hundred times, so both sides handle as many rows: the ratio is
// the time per row, which should stay within 1.3 of the small company's.
// Also prints the statements each run sends at both sizes (the same count:
// no query per row) and the plans of the size-grid queries, which read the
// bar codes through their index by product and colour. Exits with 1 when a
// ratio is above the target or the statement counts differ.
#include "reports/stock_production/urel_mapa_estoque_produto_grade_por_grupo_subgrupo.h"
#include "reports/stock_production/urel_materia_prima_resumido.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/relatorios.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// Products of the size grid: company 1 (large) and 2 (small); materials:
// company 3 (large) and 4 (small).
const int gEmpresaGrade[2] = {2, 1};
const int gEmpresaMaterial[2] = {4, 3};
const int gLinhas[2] = {2000, 200000};
const int gRepeticoes[2] = {100, 1};

// Finished products of ten bar codes each (two colours by five sizes of the
// letter grid, one size in ten outside the grid), in five groups of four
// subgroups.
QString produtosGrade(int empresa, int barras)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE J INTEGER;
DECLARE N INTEGER = 0;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'EMPRESA %1');
  INSERT INTO GRADE_PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TAMANHO_01, TAMANHO_02, TAMANHO_03, TAMANHO_04, TAMANHO_05)
  VALUES (%1, 1, 'LETRAS', 'PP', 'P', 'M', 'G', 'GG');
  INSERT INTO CORES (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, 1, 'AZUL');
  INSERT INTO CORES (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, 2, 'BRANCO');
  WHILE (I <= 5) DO BEGIN
    INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, :I, 'GRUPO ' || :I);
    J = 1;
    WHILE (J <= 4) DO BEGIN
      INSERT INTO SUBGRUPO_PRODUTO (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (%1, :I, :J, 'SUB ' || :I || '.' || :J);
      J = J + 1;
    END
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2 / 10) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, GRUPO, SUBGRUPO, GRADE_PRODUTO,
      CLASSIFICACAO_PRODUTO, INATIVO, PRECO_VENDA, SALDO, UNIDADE)
    VALUES (%1, :I, 'PRODUTO ' || :I, 'REF' || :I, MOD(:I, 5) + 1, MOD(:I, 4) + 1, 1, 'Acabado', '1', 10 + MOD(:I, 7),
      10, 'PC');
    J = 0;
    WHILE (J < 10) DO BEGIN
      N = N + 1;
      INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, COR, TAMANHO, SALDO)
      VALUES (%1, :I, :J + 1, '%1' || LPAD(:N, 12, '0'), MOD(:J, 2) + 1,
        DECODE(:J / 2, 0, 'PP', 1, 'P', 2, 'M', 3, 'G', IIF(MOD(:I, 10) = 0, 'XG', 'GG')), MOD(:N, 9) - 2 + 0.4);
      J = J + 1;
    END
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(barras);
}

// Raw materials in ten groups of five subgroups, eight families of three
// subfamilies and forty structures; one in fifty inactive.
QString materiais(int empresa, int quantidade)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE J INTEGER;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'EMPRESA %1');
  WHILE (I <= 10) DO BEGIN
    INSERT INTO GRUPO_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, :I, 'GRUPO ' || :I);
    INSERT INTO FAMILIA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, :I, 'FAMILIA ' || :I);
    J = 1;
    WHILE (J <= 5) DO BEGIN
      INSERT INTO SUBGRUPO_MATERIA_PRIMA (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (%1, :I, :J, 'SUB ' || :J);
      INSERT INTO SUBFAMILIA_MATERIA_PRIMA (EMPRESA, FAMILIA, CADASTRO, DESCRICAO) VALUES (%1, :I, :J, 'SUBF ' || :J);
      J = J + 1;
    END
    J = 1;
    WHILE (J <= 4) DO BEGIN
      INSERT INTO ESTRUTURA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO)
      VALUES (%1, LPAD(:I, 2, '0') || '.' || LPAD(:J, 2, '0') || '.  .   ', 'ESTRUTURA ' || :I || '.' || :J, 'Sintético', '1');
      J = J + 1;
    END
    I = I + 1;
  END
  I = 1;
  WHILE (I <= %2) DO BEGIN
    INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, UNIDADE, TIPO_MATERIA_PRIMA, INATIVO, PRECO_CUSTO,
      GRUPO_MATERIAL, SUBGRUPO_MATERIAL, FAMILIA_MATERIAL, SUBFAMILIA_MATERIAL, ESTRUTURA)
    VALUES (%1, :I, 'MATERIAL ' || :I, 'M' || :I, 'KG', '2', IIF(MOD(:I, 50) = 0, '2', '1'), MOD(:I, 97) * 1.005,
      MOD(:I, 10) + 1, MOD(:I, 5) + 1, MOD(:I, 8) + 1, MOD(:I, 3) + 1,
      LPAD(MOD(:I, 10) + 1, 2, '0') || '.' || LPAD(MOD(:I, 4) + 1, 2, '0') || '.  .   ');
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(quantidade);
}

void indicesDaGrade(Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo& tela)
{
    tela.grupo.inicial->definir(QStringLiteral("1"), QString());
    tela.grupo.final->definir(QStringLiteral("5"), QString());
}

void empresaDoMaterial(Tfrmrel_materia_prima_resumido& tela, int empresa)
{
    tela.cbempresa->setChecked(true);
    tela.edtempresa->buscar(empresa);
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_relatorios_estoque.fdb"), QStringLiteral("200,000 and 2,000 bar-code rows and materials"),
        {{QStringLiteral("grade_grande"), produtosGrade(gEmpresaGrade[1], gLinhas[1])},
         {QStringLiteral("grade_pequena"), produtosGrade(gEmpresaGrade[0], gLinhas[0])},
         {QStringLiteral("materiais_grandes"), materiais(gEmpresaMaterial[1], gLinhas[1])},
         {QStringLiteral("materiais_pequenos"), materiais(gEmpresaMaterial[0], gLinhas[0])}},
        {QStringLiteral("PRODUTO"), QStringLiteral("PRODUTO_CODIGO_BARRA")});

    // One screen of each kind per company, as a user keeps it open between runs.
    std::unique_ptr<Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo> grade[2];
    std::unique_ptr<Tfrmrel_materia_prima_resumido> lista[2];
    for (int qual = 0; qual < 2; ++qual) {
        EmpresaAtual = gEmpresaGrade[qual];
        grade[qual] = std::make_unique<Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo>();
        indicesDaGrade(*grade[qual]);
        EmpresaAtual = gEmpresaMaterial[qual];
        lista[qual] = std::make_unique<Tfrmrel_materia_prima_resumido>();
        empresaDoMaterial(*lista[qual], gEmpresaMaterial[qual]);
    }

    const auto linhasGrade = benchsupport::RodadaEmpresa(gEmpresaGrade, grade, [&](auto& t) {
        if (!t.PrepararRelatorio())
            std::abort();
        return t.tbtemp->recordCount();
    });
    const auto linhasLista = benchsupport::RodadaEmpresa(gEmpresaMaterial, lista, [&](auto& t) {
        if (!t.PrepararRelatorio())
            std::abort();
        return t.tbtemp->recordCount();
    });

    // Statements per run at both sizes, and the plans.
    bool mesmas = benchsupport::CompararComandos({{"size-grid map", linhasGrade}, {"raw-material list", linhasLista}}, "rows");
    {
        EmpresaAtual = gEmpresaGrade[1];
        std::printf("\nsize-grid map, products and colours:\n%s\n", qPrintable(grade[1]->query1->plan()));
        db::Query saldos(*grade[1]->trgeral);
        grade[1]->ConsultaSaldos().aplicar(saldos);
        std::printf("size-grid map, balances per size:\n%s\n", qPrintable(saldos.plan()));
        EmpresaAtual = gEmpresaMaterial[1];
        std::printf("raw-material list:\n%s\n", qPrintable(lista[1]->query1->plan()));
    }

    const bool dentro = benchsupport::CompararAcoes({{"size-grid map", linhasGrade}, {"raw-material list", linhasLista}},
                                                    gRepeticoes, "2,000 rows x 100", "200,000 rows", 5, 1.3);
    for (int qual = 0; qual < 2; ++qual) {
        grade[qual].reset();
        lista[qual].reset();
    }
    return dentro && mesmas ? 0 : 1;
}
