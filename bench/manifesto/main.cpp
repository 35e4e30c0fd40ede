// Adding a document to a cargo manifest by its access key in a database that
// keeps 200,000 invoices and 200,000 CT-e against one that keeps 2,000 of
// each: a key is found by itself, whichever company issued the document, so
// the two sizes are two databases. A run is what the user does on the
// manifest screen: the key typed into a new row of the document list (its
// checks, the document found, its value, weight and city), the row stored
// with the header's totals made again, then the row taken off again (the
// totals made again), so every run starts from the same manifest. Cases: an
// invoice on an NF-e manifest, a CT-e on a CT-e manifest. Goal: within 1.5.
// Also prints the statements a run sends at both sizes (the same count).
// Exits with 1 when a ratio is above the goal or the counts differ.
#include "transport/umov_manifesto_documento_fiscal.h"

#include "frames/grade_detalhe.h"
#include "invoice/chave_acesso_nfe.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/globais.h"
#include "services/udm.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int Empresa = 1;
const int gDocumentos[2] = {2000, 200000};

// The key of the invoice (model 55) or CT-e (57) numbered `numero`, series 1.
QString chave(const char* modelo, int numero)
{
    DadosChaveAcessoNfe k;
    k.codigoUf = 42;
    k.emissao = QDate(2026, 11, 20);
    k.cnpj = QStringLiteral("12.345.678/0001-95");
    k.modelo = QString::fromLatin1(modelo);
    k.serie = 1;
    k.numero = numero;
    k.codigoNumerico = 10000000 + numero;
    return ChaveAcessoNfe(k);
}

// `quantidade` invoices and as many CT-e of one company, with keys of their
// own (the key column holds 44 digits, as the companions write it); the
// manifests 1 (NF-e) and 2 (CT-e) with no document yet.
QString documentos(int quantidade)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO, CIDADE, CODIGO_CIDADE, ESTADO, SERIE_MDFE)
  VALUES (%1, 'EMPRESA %1', 'JOINVILLE', 4209102, 'SC', 1);
  INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME) VALUES (%1, 1, 'FROTA');
  INSERT INTO IT_TRANSPORTADORA_VEICULO (EMPRESA, CADASTRO, CODIGO_INTERNO, TIPO, PLACA)
  VALUES (%1, 1, 1, 'Tração', 'ABC1D23');
  WHILE (I <= %2) DO BEGIN
    INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, EMISSAO, TOTAL, PESO_BRUTO, CODIGO_CIDADE_CLIENTE,
      CIDADE_CLIENTE, IDENTIFICACAO_XML)
    VALUES (%1, 2, :I, 'NFE Autorizada', DATEADD(-MOD(:I, 900) DAY TO DATE '2026-11-20'), 100 + MOD(:I, 900),
      10 + MOD(:I, 40), 4106902, 'CURITIBA', '421111' || LPAD(:I, 38, '0'));
    INSERT INTO CONHECIMENTO_TRANSPORTE (EMPRESA, SERIE, NUMERO, STATUS, EMISSAO, TOTAL_NOTA_FISCAL,
      QUANTIDADE_NOTA_FISCAL, UNIDADE_NOTA_FISCAL, CIDADE_DESTINATARIO, NOME_CIDADE_DESTINATARIO,
      IDENTIFICACAO_ARQUIVO_XML_CTE)
    VALUES (%1, 2, :I, 'CTE Autorizada', DATEADD(-MOD(:I, 900) DAY TO DATE '2026-11-20'), 500 + MOD(:I, 900),
      1 + MOD(:I, 30), 'TON', 4106902, 'CURITIBA', '422222' || LPAD(:I, 38, '0') || '-cte.xml');
    I = I + 1;
  END
  INSERT INTO MANIFESTO_DOC_ELETRONICO (EMPRESA, SERIE, NUMERO, STATUS, EMISSAO, TRANSPORTADORA, VEICULO_TRACAO,
    TIPO_DOCUMENTO, UNIDADE_MEDIDA_CARGA, TRANSPORTE_PROPRIO)
  VALUES (%1, 1, 1, 'MDFE Pendente', DATE '2026-11-21', 1, 1, 'NFe', 'KG', '1');
  INSERT INTO MANIFESTO_DOC_ELETRONICO (EMPRESA, SERIE, NUMERO, STATUS, EMISSAO, TRANSPORTADORA, VEICULO_TRACAO,
    TIPO_DOCUMENTO, UNIDADE_MEDIDA_CARGA, TRANSPORTE_PROPRIO)
  VALUES (%1, 1, 2, 'MDFE Pendente', DATE '2026-11-21', 1, 1, 'CTe', 'KG', '1');
END^
SET TERM ; ^
INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, EMISSAO, TOTAL, PESO_BRUTO, CODIGO_CIDADE_CLIENTE, CIDADE_CLIENTE,
  IDENTIFICACAO_XML) VALUES (%1, 1, 777, 'NFE Autorizada', DATE '2026-11-20', 2500, 320, 4106902, 'CURITIBA', '%3');
INSERT INTO CONHECIMENTO_TRANSPORTE (EMPRESA, SERIE, NUMERO, STATUS, EMISSAO, TOTAL_NOTA_FISCAL,
  QUANTIDADE_NOTA_FISCAL, UNIDADE_NOTA_FISCAL, CIDADE_DESTINATARIO, NOME_CIDADE_DESTINATARIO,
  IDENTIFICACAO_ARQUIVO_XML_CTE) VALUES (%1, 1, 778, 'CTE Autorizada', DATE '2026-11-20', 4200, 2.5, 'TON', 4106902,
  'CURITIBA', '%4-cte.xml');
)sql")
        .arg(Empresa)
        .arg(quantidade)
        .arg(chave("55", 777), chave("57", 778));
}

struct Estacao {
    QTemporaryDir pasta;
    db::Database banco;
    std::unique_ptr<Tdm> modulo;
    std::unique_ptr<Tfrmmov_manifesto_documento_fiscal> tela[2]; // NF-e manifest, CT-e manifest
};

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    EmpresaAtual = Empresa;
    Estacao estacao[2];
    for (int qual = 0; qual < 2; ++qual) {
        Estacao& e = estacao[qual];
        std::printf("creating %d invoices and %d CT-e in %s ...\n", gDocumentos[qual], gDocumentos[qual],
                    qPrintable(e.pasta.path()));
        const QString caminho = benchsupport::CriarBancoSistema(
            e.pasta, QStringLiteral("bench_manifesto.fdb"), {{QStringLiteral("documentos"), documentos(gDocumentos[qual])}});
        e.banco.attach(caminho, {QStringLiteral("SYSDBA"), {}, {}});
        benchsupport::AtualizarEstatisticasIndices(e.banco, {QStringLiteral("NOTA"), QStringLiteral("CONHECIMENTO_TRANSPORTE"),
                                                             QStringLiteral("ENTRADA"), QStringLiteral("IT_MANIFESTO_DOCUMENTO"),
                                                             QStringLiteral("MANIFESTO_DOC_ELETRONICO")});
        e.modulo = std::make_unique<Tdm>(e.banco);
        dm = e.modulo.get();
        // The manifest shown on its screen, kept open between runs as a user does.
        for (int manifesto = 0; manifesto < 2; ++manifesto) {
            e.tela[manifesto] = std::make_unique<Tfrmmov_manifesto_documento_fiscal>();
            e.tela[manifesto]->definirSerie(1);
            e.tela[manifesto]->carregar(manifesto + 1);
        }
    }

    // A run: the key typed into a new row and stored, then the row taken off.
    const auto rodar = [&](int qual, int manifesto, const QString& k) {
        dm = estacao[qual].modulo.get();
        Tfrmmov_manifesto_documento_fiscal& tela = *estacao[qual].tela[manifesto];
        GradeDetalhe& g = *tela.dbdocumentos;
        g.novaLinha();
        g.dados.field(QStringLiteral("IDENTIFICACAO_ARQUIVO_XML")).setText(k);
        g.gravarPendente();
        const double valor = tela.edtvalor_total_mercadoria->text().isEmpty() ? 0 : 1;
        g.cancelar();
        g.dados.last();
        g.dados.remove();
        return valor;
    };
    const QString nfe = chave("55", 777), cte = chave("57", 778);

    bool mesmas = true;
    const std::pair<const char*, int> casos[] = {{"invoice key", 0}, {"CT-e key", 1}};
    for (const auto& [nome, manifesto] : casos) {
        qint64 enviadas[2];
        int linhas[2];
        for (int qual = 0; qual < 2; ++qual) {
            const qint64 antes = db::Query::executedStatements();
            rodar(qual, manifesto, manifesto == 0 ? nfe : cte);
            enviadas[qual] = db::Query::executedStatements() - antes;
            db::Transaction tr(estacao[qual].banco);
            db::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM IT_MANIFESTO_DOCUMENTO"));
            q.open();
            linhas[qual] = q.field(0).asInt();
        }
        const bool iguais = enviadas[0] == enviadas[1] && linhas[0] == 0 && linhas[1] == 0;
        std::printf("%-12s statements per run: %lld and %lld; rows left %d and %d%s\n", nome,
                    static_cast<long long>(enviadas[0]), static_cast<long long>(enviadas[1]), linhas[0], linhas[1],
                    iguais ? "" : "  DIFFERENT");
        mesmas = mesmas && iguais;
    }
    // The document is found and counted: the totals the row brought.
    for (int qual = 0; qual < 2; ++qual) {
        dm = estacao[qual].modulo.get();
        GradeDetalhe& g = *estacao[qual].tela[1]->dbdocumentos;
        g.novaLinha();
        g.dados.field(QStringLiteral("IDENTIFICACAO_ARQUIVO_XML")).setText(cte);
        g.gravarPendente();
        std::printf("CT-e listed at %s: value %s, weight %s\n", qual == 0 ? "2,000" : "200,000",
                    qPrintable(estacao[qual].tela[1]->edtvalor_total_mercadoria->text()),
                    qPrintable(estacao[qual].tela[1]->edtpeso_total_mercadoria->text()));
        g.cancelar();
        g.dados.last();
        g.dados.remove();
    }

    std::vector<benchsupport::CasoEmpresas> medidos;
    for (const auto& [nome, manifesto] : casos) {
        const int m = manifesto;
        const QString k = m == 0 ? nfe : cte;
        medidos.push_back({nome, [&rodar, m, k](int qual) { rodar(qual, m, k); }});
    }
    const bool dentro = benchsupport::CompararCasos(medidos, "2,000 documents", "200,000 documents", 5);
    for (Estacao& e : estacao) {
        dm = e.modulo.get();
        for (auto& t : e.tela)
            t.reset();
        e.modulo.reset();
    }
    dm = nullptr;
    return dentro && mesmas ? 0 : 1;
}
