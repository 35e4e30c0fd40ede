// Loading the pending boletos of an account and sending 5,000 of them in one
// batch, in a company of 200,000 receivable titles against one of 2,000;
// each company has its 5,000 pending boletos on its own Bradesco account,
// the other titles are portfolio titles. One run in each company (a batch
// marks its titles sent, so it cannot be repeated); prints both times and
// their ratio, and exits with 1 when it is above 1.5.
#include "collection/lote_boleto.h"
#include "platform/db/memory_table.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/globais.h"
#include "services/udm.h"

#include "bench/support/comparacao_empresas.h"
#include "bench/support/telas.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QString empresa(int codigo, int outros)
{
    return QStringLiteral(R"sql(
SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'EMPRESA %1');
  INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO, GERA_BOLETO_BANCARIO) VALUES (%1, 1, 'BANCO', '2');
  INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, GERA_BOLETO_BANCARIO, GERA_LOTE_COBRANCA_BOLETO, BANCO_BOLETO,
    CODIGO_AGENCIA_BOLETO, DIGITO_AGENCIA_BOLETO, NUMERO_CONTA_BOLETO, DIGITO_CONTA_BOLETO, CARTEIRA_BOLETO,
    CONVENIO_BOLETO, DIGITO_CONVENIO_BOLETO, CEDENTE_BOLETO, CNPJ_CPF_BOLETO, TIPO_DOCUMENTO_BOLETO)
  VALUES (%1, 1, 'BRADESCO', '2', '2', 237, 1234, 5, 67890, '1', 9, 4455667, 1, 'MALHARIA', '12.345.678/0001-95',
    'DUPLICATA MERCANTIL');
  WHILE (I <= 200) DO BEGIN
    INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, CIDADE, ESTADO, CNPJ_CPF)
    VALUES (%1, :I, 'CLIENTE ' || :I, 'RUA ' || :I, '10', 'CENTRO', '89000-000', 'BLUMENAU', 'SC', '11.222.333/0001-81');
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 5000) DO BEGIN
    INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO,
      INSTRUCAO_COBRANCA, BOLETO_CONTA, BOLETO_NUMERO, BOLETO_STATUS)
    VALUES (%1, 'NF', MOD(:I, 200) + 1, :I, 1, 1, CURRENT_DATE, DATEADD(30 DAY TO CURRENT_DATE), 100 + MOD(:I, 50),
      100 + MOD(:I, 50), 1, 1, :I, 'Pendente');
    I = I + 1;
  END
  WHILE (I <= 5000 + %2) DO BEGIN
    INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO)
    VALUES (%1, 'NF', MOD(:I, 200) + 1, :I, 1, 1, DATEADD(-MOD(:I, 1097) DAY TO CURRENT_DATE),
      DATEADD(30 - MOD(:I, 1097) DAY TO CURRENT_DATE), 10 + MOD(:I, 1000), IIF(MOD(:I, 10) = 0, 10, 0));
    I = I + 1;
  END
END^
SET TERM ; ^
)sql").arg(codigo).arg(outros);
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::AplicacaoTelas aplicacao(argc, argv);
    benchsupport::BancoTelas base(
        QStringLiteral("bench_lote_boletos.fdb"), QStringLiteral("200,000 and 2,000 receivable titles"),
        {{QStringLiteral("grande"), empresa(1, 195000)}, {QStringLiteral("pequena"), empresa(2, 0)}});
    PastaServidor = base.pasta.path();
    {
        // The bank's folder each company's batch is copied to (both are the
        // day's first batch of the same bank account, so the same name).
        db::Transaction tr(base.banco);
        db::Query q(tr, QStringLiteral("UPDATE CONTA SET DIRETORIO_BOLETO = :D || EMPRESA WHERE CADASTRO = 1"));
        q.setString(QStringLiteral("D"), QDir(PastaServidor).filePath(QStringLiteral("Envio")));
        q.execute();
        tr.commit();
    }

    double ms[2] = {0, 0};
    const char* nomes[2] = {"2,000 titles", "200,000 titles"};
    // The small company first: the large one then runs on caches no colder.
    for (const int qual : {0, 1}) {
        EmpresaAtual = qual == 0 ? 2 : 1;
        AbrirParametrosEmpresa();
        QElapsedTimer relogio;
        relogio.start();
        db::MemoryTable lista;
        CriarTabelaBoletosLote(lista);
        {
            db::Transaction tr(base.banco);
            CarregarBoletosLote(tr, EmpresaAtual, 1, EscolhaBoletos::Pendentes, {}, lista);
            tr.commit();
        }
        QList<ChaveTituloBoleto> chaves;
        for (lista.first(); !lista.eof(); lista.next())
            chaves << ChaveDaTabelaBoletos(lista);
        db::Transaction tr(base.banco, db::readCommittedNoWait());
        const ResultadoLoteBoleto r = GerarLoteBoletos(tr, 1, chaves);
        ms[qual] = relogio.nsecsElapsed() / 1e6;
        std::printf("%s: %d titles listed, batch %d of %d titles, %.1f ms\n", nomes[qual],
                    static_cast<int>(chaves.size()), r.lote, r.titulos, ms[qual]);
    }
    const double razao = ms[1] / ms[0];
    std::printf("\nratio %.2f (target <= 1.50)\n", razao);
    return razao <= 1.5 ? 0 : 1;
}
