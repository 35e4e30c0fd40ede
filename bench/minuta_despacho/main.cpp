// One month's dispatch note of a company that keeps 200,000 invoices against
// one that keeps 2,000: the month holds the same 400 invoices in both (the
// large company's others are its earlier years), so a run should cost the
// same whatever the company keeps: goal within 1.5. A run is what the user
// does: "Filtrar" on the screen (the month's invoices read into its list),
// then the note's rows, layout and page model, per carrier or as a summary.
// Also prints the statements each run sends at both sizes (the same count).
// Exits with 1 when a ratio is above the goal or the counts differ.
#include "transport/umov_emissao_minuta_despacho.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

const int gEmpresa[2] = {2, 1};
const int gNotas[2] = {2000, 200000};
constexpr int NotasPorMes = 400;

// Twenty carriers and two hundred customers; 400 invoices a month going back
// from May 2024, one in ten cancelled, one in 21 without a carrier.
QString notasEmpresa(int empresa, int quantidade)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
DECLARE E TIMESTAMP;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO, CIDADE, ESTADO) VALUES (%1, 'EMPRESA %1', 'BLUMENAU', 'SC');
  WHILE (I <= 20) DO BEGIN
    UPDATE OR INSERT INTO CEP (CADASTRO, CIDADE, ESTADO) VALUES ('89.0' || LPAD(:I, 2, '0') || '-000', 'CIDADE ' || :I, 'SC')
      MATCHING (CADASTRO);
    INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME, ENDERECO, BAIRRO, CEP, CNPJ_CPF, IE_RG, FONE)
    VALUES (%1, :I, 'TRANSPORTADORA ' || :I, 'RUA DAS CARGAS, ' || :I, 'DISTRITO', '89.0' || LPAD(:I, 2, '0') || '-000',
      '12.345.678/0001-' || LPAD(:I, 2, '0'), '250.000.' || :I, '4733330000');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 200) DO BEGIN
    UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO) VALUES (:I, 'MUNICIPIO ' || :I, 'SC') MATCHING (CADASTRO);
    INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CODIGO_CIDADE) VALUES (%1, :I, 'CLIENTE DESTINATARIO ' || :I, :I);
    I = I + 1;
  END
  I = 0;
  WHILE (I < %2) DO BEGIN
    E = DATEADD(MOD(:I, 28) DAY TO DATEADD(-(:I / %3) MONTH TO TIMESTAMP '2024-05-01 09:30:00'));
    INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, EMISSAO, CLIENTE, TRANSPORTADORA, VOLUME, PESO_BRUTO, TOTAL)
    VALUES (%1, 1, :I + 1, IIF(MOD(:I, 10) = 9, 'Cancelada', IIF(MOD(:I, 2) = 0, 'Faturada', 'NFE Autorizada')), :E,
      MOD(:I, 200) + 1, IIF(MOD(:I, 21) = 20, NULL, MOD(:I, 20) + 1), MOD(:I, 7) + 1, 12.5 + MOD(:I, 50),
      100 + MOD(:I, 900));
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(empresa).arg(quantidade).arg(NotasPorMes);
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_minuta_despacho.fdb"), QStringLiteral("200,000 and 2,000 invoices"),
        {{QStringLiteral("notas_grandes"), notasEmpresa(gEmpresa[1], gNotas[1])},
         {QStringLiteral("notas_pequenas"), notasEmpresa(gEmpresa[0], gNotas[0])}},
        {QStringLiteral("NOTA"), QStringLiteral("CLIENTE"),
         QStringLiteral("TRANSPORTADORA"), QStringLiteral("CIDADE"),
         QStringLiteral("CEP")});

    // One screen per company, kept open between runs as a user does; March 2024.
    std::unique_ptr<Tfrmmov_emissao_minuta_despacho> tela[2];
    for (int qual = 0; qual < 2; ++qual) {
        EmpresaAtual = gEmpresa[qual];
        tela[qual] = std::make_unique<Tfrmmov_emissao_minuta_despacho>();
        tela[qual]->cbfiltrar_data_emissao->setChecked(true);
        tela[qual]->edtdata_inicial_emissao->setText(QStringLiteral("01/03/2024"));
        tela[qual]->edtdata_final_emissao->setText(QStringLiteral("31/03/2024"));
    }

    // A run: the list filtered, then the note's page model.
    const auto rodar = [&](int qual, LayoutMinutaDespacho tipo) {
        EmpresaAtual = gEmpresa[qual];
        tela[qual]->btnfiltrarClick();
        report::MemoryDataSource linhas;
        PreencherLinhasMinutaDespacho(tela[qual]->notas(), linhas);
        EmitenteMinutaDespacho e;
        static_cast<EmpresaCabecalho&>(e) = EmpresaCabecalhoAtual();
        e.hoje = QDate(2024, 4, 2);
        report::Report relatorio;
        MontarMinutaDespacho(relatorio, tipo, e);
        relatorio.setDataSource(&linhas);
        const auto documento = relatorio.generate();
        return std::pair<int, int>(static_cast<int>(tela[qual]->notas().size()), documento->pageCount());
    };

    bool mesmas = true;
    const std::pair<const char*, LayoutMinutaDespacho> layouts[] = {
        {"per carrier", LayoutMinutaDespacho::PorTransportadora}, {"summary", LayoutMinutaDespacho::Resumida}};
    for (const auto& [nome, tipo] : layouts) {
        qint64 enviadas[2];
        std::pair<int, int> tamanho[2];
        for (int qual = 0; qual < 2; ++qual) {
            const qint64 antes = db::Query::executedStatements();
            tamanho[qual] = rodar(qual, tipo);
            enviadas[qual] = db::Query::executedStatements() - antes;
        }
        const bool iguais = enviadas[0] == enviadas[1] && tamanho[0] == tamanho[1] && tamanho[0].first > 0;
        std::printf("%-12s statements per run: %lld and %lld; invoices %d and %d; pages %d and %d%s\n", nome,
                    static_cast<long long>(enviadas[0]), static_cast<long long>(enviadas[1]), tamanho[0].first,
                    tamanho[1].first, tamanho[0].second, tamanho[1].second, iguais ? "" : "  DIFFERENT");
        mesmas = mesmas && iguais;
    }

    std::vector<benchsupport::CasoEmpresas> casos;
    for (const auto& [nome, tipo] : layouts) {
        const LayoutMinutaDespacho t = tipo;
        casos.push_back({nome, [&rodar, t](int qual) { rodar(qual, t); }});
    }
    const bool dentro = benchsupport::CompararCasos(casos, "2,000 invoices", "200,000 invoices", 3);
    for (auto& t : tela)
        t.reset();
    return dentro && mesmas ? 0 : 1;
}
