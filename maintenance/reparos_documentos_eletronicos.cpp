// The repairs of electronic documents and their files: the invoices' billing
// state recomputed by their triggers, access keys taken again from the stored
// XML, the credit-bureau query files in their numbered form, the companion's
// copy of its XML files and the authorised XML loaded into the invoices.
#include "maintenance/reparos_comum.h"
#include "maintenance/reparos_regras.h"

#include "services/globais.h"
#include "services/programas_companheiros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace reparos {

namespace {

// Every invoice updated once: the invoices' after-update triggers set the
// billing state from what each invoice holds now.
FerramentaSuporte statusFaturamento()
{
    FerramentaSuporte f;
    f.titulo = u("Atualizar o campo Status_Faturamento na NFe...");
    f.pergunta = u("Confirma acerto do Status_Faturamento na tela de Nota Fiscal?");
    f.executar = [](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        // The total is 0 because a single statement does all the work: there are no rows to step
        // through, and avancar is not called.
        p.iniciar(QStringLiteral("NOTA"), 0);
        antesDeAlterar();
        // WHERE 1 = 1 is there so that the condition from emEmpresas can be appended straight to
        // the text. The column is assigned to itself, so the statement alone changes no value.
        db::Query q(tr, QStringLiteral("UPDATE NOTA SET STATUS_FATURAMENTO = STATUS_FATURAMENTO WHERE 1 = 1") +
                            emEmpresas(QStringLiteral("EMPRESA")));
        return static_cast<int>(q.execute());
    };
    f.mensagem = [](int n) { return concluido(u("Status_Faturamento das Notas Fiscais alterado com sucesso..."), n); };
    return f;
}

// The key of each invoice of the period taken again from its XML; an XML
// without the marker, or with something else than 44 digits after it,
// leaves the key as it is.
FerramentaSuporte chavesDoXml()
{
    FerramentaSuporte f;
    f.titulo = u("Corrigir chaves de acesso duplicadas...");
    f.pergunta = u("Deseja realmente corrigir as chaves de acesso das NFEs?");
    // The two values reach executar in this order: v.at(0) is the initial date and v.at(1) the
    // final one. Swapping the entries would turn the period around.
    f.valores = {valorData(u("Informe a data inicial"), u("Data inicial não informada ou inválida. Verifique..."), true),
                 valorData(u("Informe a data final"), u("Data final não informada ou inválida. Verifique..."), true)};
    // The counter is filled by executar and read later by mensagem, after this function has
    // returned, so both lambdas hold it through a shared pointer. It is set back to zero at the
    // start of each run.
    auto semChave = std::make_shared<int>(0);
    f.executar = [semChave](db::Transaction& tr, const QStringList& v, ProgressoFerramenta& p) {
        *semChave = 0;
        db::Query le(tr, QStringLiteral("SELECT SERIE, NUMERO, IDENTIFICACAO_XML, ARQUIVO_XML FROM NOTA WHERE EMPRESA = :EMPRESA "
                                        "AND EMISSAO >= :INICIAL AND EMISSAO < :FINAL ORDER BY SERIE, NUMERO"));
        le.setInt("EMPRESA", EmpresaAtual);
        le.setDate("INICIAL", lerData(v.at(0)));
        // The upper limit is the day after the final date and is itself excluded. With a final
        // date of 31/01 the test is EMISSAO < 01/02, so an invoice stamped 31/01 at 15:00 still
        // falls inside the period.
        le.setDate("FINAL", lerData(v.at(1)).addDays(1));
        le.open();
        p.iniciar(QStringLiteral("NOTA"), le.recordCount());
        // One update is set up before the loop and rebound for each invoice. Company, series and
        // number together identify the row, so all three must be bound again before execute.
        db::Query grava(tr, QStringLiteral("UPDATE NOTA SET IDENTIFICACAO_XML = :CHAVE WHERE EMPRESA = :EMPRESA "
                                           "AND SERIE = :SERIE AND NUMERO = :NUMERO"));
        int alterados = 0;
        for (le.first(); !le.eof(); le.next()) {
            p.avancar(le.field("NUMERO").asString());
            const auto chave = ChaveAcessoXml(le.field("ARQUIVO_XML").asString());
            if (!chave) {
                // Counts the invoice for the final message and goes on; the increment applies to
                // the shared number, not to the pointer.
                ++*semChave;
                continue;
            }
            // A key that already agrees, apart from surrounding spaces, is not written again. This
            // keeps the returned count to keys that really changed.
            if (*chave == le.field("IDENTIFICACAO_XML").asString().trimmed())
                continue;
            antesDeAlterar();
            grava.setString("CHAVE", *chave);
            grava.setInt("EMPRESA", EmpresaAtual);
            grava.setValue("SERIE", le.field("SERIE").value());
            grava.setValue("NUMERO", le.field("NUMERO").value());
            alterados += static_cast<int>(grava.execute());
        }
        return alterados;
    };
    f.mensagem = [semChave](int n) {
        QString m = concluido(u("Chaves de acesso corrigidas com sucesso!"), n);
        if (*semChave > 0)
            m += u("\r%1 nota(s) sem a chave no XML guardado, com a chave mantida.").arg(*semChave);
        return m;
    };
    return f;
}

// Builds the path of a query PDF under the server folder. The company is padded to two digits and
// the customer is not: company 1, customer 57 and suffix "_1" give
// Consulta/Serasa/Cliente_01_57_1.pdf, while an empty suffix gives the old name,
// Cliente_01_57.pdf.
QString arquivoConsulta(int empresa, int cliente, const QString& sufixo)
{
    return QDir(PastaServidor).filePath(QStringLiteral("Consulta/Serasa/Cliente_%1_%2%3.pdf")
                                            .arg(empresa, 2, 10, QLatin1Char('0'))
                                            .arg(cliente)
                                            .arg(sufixo));
}

// Turns each customer's single PDF into query number 1: a row with SEQ 1 is inserted and the file
// is copied to the name ending in _1. The originals are not touched in executar; their removal
// waits for aposGravar, so the old files still exist while rows are being written.
FerramentaSuporte consultasSerasa()
{
    FerramentaSuporte f;
    f.titulo = u("Alterar Arquivos PDF das Consultas no Serasa para o formato novo...");
    f.pergunta = u("Confirma a Aleração dos Arquivos PDF das consultas no Serasa?");
    // This list links the three lambdas: executar hands it to the copying, aposGravar removes the
    // originals from it and mensagem reports its size.
    auto copiados = std::make_shared<QList<ArquivoCopiado>>();
    f.executar = [copiados](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        copiados->clear();
        db::Query le(tr, QStringLiteral("SELECT CADASTRO, DATA_ULTIMA_CONSULTA_SERASA FROM CLIENTE WHERE EMPRESA = :EMPRESA "
                                        "AND DATA_ULTIMA_CONSULTA_SERASA IS NOT NULL ORDER BY CADASTRO"));
        le.setInt("EMPRESA", EmpresaAtual);
        le.open();
        p.iniciar(QStringLiteral("CLIENTE"), le.recordCount());
        // A first query already on record (a run that stopped) is kept.
        db::Query grava(tr, QStringLiteral("INSERT INTO IT_CLIENTE_CONSULTA_SERASA (EMPRESA, CLIENTE, SEQ, DATA_CONSULTA) "
                                           "SELECT :EMPRESA, :CLIENTE, 1, :DATA FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 "
                                           "FROM IT_CLIENTE_CONSULTA_SERASA WHERE EMPRESA = :EMPRESA AND CLIENTE = :CLIENTE "
                                           "AND SEQ = 1)"));
        int alterados = 0;
        for (le.first(); !le.eof(); le.next()) {
            const int cliente = le.field("CADASTRO").asInt();
            p.avancar(QString::number(cliente));
            const QString antigo = arquivoConsulta(EmpresaAtual, cliente, QString());
            // A customer without a file in the old form gets neither a row nor a copy. It also
            // means that customers whose original has already been removed are passed over when
            // the tool runs again.
            if (!QFileInfo::exists(antigo))
                continue;
            antesDeAlterar();
            grava.setInt("EMPRESA", EmpresaAtual);
            grava.setInt("CLIENTE", cliente);
            grava.setValue("DATA", le.field("DATA_ULTIMA_CONSULTA_SERASA").value());
            // RDB$DATABASE is Firebird's one-row system table, so the insert adds one row, or none
            // when SEQ 1 is already there. In the second case 0 is added to the count, but the
            // file is still copied below.
            alterados += static_cast<int>(grava.execute());
            copiarArquivo(antigo, arquivoConsulta(EmpresaAtual, cliente, QStringLiteral("_1")), *copiados);
        }
        return alterados;
    };
    f.aposGravar = [copiados] { removerOriginais(*copiados); };
    f.mensagem = [copiados](int n) {
        // The two numbers measure different things: n is the rows inserted, the list's size is the
        // files. After a run that stopped halfway, n can be the lower one.
        return concluido(u("Atualização Concluída com Sucesso."), n) +
               u("\r%1 arquivo(s) PDF no formato novo.").arg(copiados->size());
    };
    return f;
}

// Passes the work to the companion program and leaves the database alone, which is why the
// transaction is unnamed and the count returned is a plain 0. No question is set for this tool.
FerramentaSuporte copiarXml()
{
    FerramentaSuporte f;
    f.titulo = u("Copiar arquivos XML do ACBrMonitor p/ a nova pasta");
    f.executar = [](db::Transaction&, const QStringList&, ProgressoFerramenta&) -> int {
        // A failed start has to leave by exception, because 0 is also what a successful request
        // returns.
        if (!ExecutarNFe(QStringLiteral("Copiar_XML")))
            throw InterrupcaoFerramenta(QString()); // the launcher said why
        return 0;
    };
    // The text says only that the copy was requested, as nothing here counts or checks the copied
    // files.
    f.mensagem = [](int) { return u("A cópia dos arquivos XML foi pedida ao programa da NF-e."); };
    return f;
}

// Totals that executar leaves for mensagem: the invoices that have a key, and the files refused
// for each of two reasons. The number written travels separately, as the return value.
struct ResultadoXml {
    int notas = 0;
    int outraChave = 0;
    int semProtocolo = 0;
};

// Reads a whole file as UTF-8 and gives it uniform CRLF line ends. A file that exists but cannot
// be opened raises an error that the loop calling this does not catch, so the run stops there
// instead of skipping the invoice.
QString lerXml(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Não foi possível ler " + caminho + ": " + arquivo.errorString()).toStdString());
    QString texto = QString::fromUtf8(arquivo.readAll());
    // Both replacements are needed, in this order. Turning LF into CRLF directly would make an
    // existing CRLF into CR CR LF; reduced to LF first, "a\r\nb\nc" ends as "a\r\nb\r\nc".
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return texto;
}

// Every invoice with a key gets its XML from the server folder's place or,
// failing that, from the company's XML folder, replacing a stored one; a
// file whose own key is not the invoice's is left out.
FerramentaSuporte gravarXmlAutorizado()
{
    FerramentaSuporte f;
    f.titulo = u("Gravar no banco de dados o XML Autorizado");
    f.pergunta = u("Deseja realmente gravar no banco de dados os arquivos XML autorizados?");
    auto resultado = std::make_shared<ResultadoXml>();
    f.executar = [resultado](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        *resultado = {};
        const QString e = emEmpresas(QStringLiteral("N.EMPRESA"));
        // The outer join keeps invoices of a company that has no PARSIS row; for those only the
        // server folder can supply the file. The stored XML is left out of this list and fetched
        // one invoice at a time when needed.
        db::Query le(tr, QStringLiteral("SELECT N.EMPRESA, N.SERIE, N.NUMERO, TRIM(N.IDENTIFICACAO_XML) AS CHAVE, "
                                        "S.ENDERECO_SALVAR_XML_NFE FROM NOTA N LEFT OUTER JOIN PARSIS S ON S.EMPRESA = N.EMPRESA "
                                        "WHERE COALESCE(N.IDENTIFICACAO_XML, '') <> ''") +
                             e + QStringLiteral(" ORDER BY N.EMPRESA, N.SERIE, N.NUMERO"));
        le.open();
        resultado->notas = le.recordCount();
        if (resultado->notas == 0)
            throw InterrupcaoFerramenta(u("Não foram encontradas notas fiscais no banco de dados."));
        p.iniciar(u("Gravando arquivos"), resultado->notas);
        db::Query grava(tr, QStringLiteral("UPDATE NOTA SET ARQUIVO_XML = :XML WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE "
                                           "AND NUMERO = :NUMERO"));
        db::Query atual(tr, QStringLiteral("SELECT ARQUIVO_XML FROM NOTA WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE "
                                           "AND NUMERO = :NUMERO"));
        // Fetches the XML now stored for one invoice. The query is reused, so it is closed before
        // new values are bound; an invoice that is not found gives an empty text.
        const auto armazenado = [&atual](const db::Query& nota) {
            atual.close();
            atual.setInt("EMPRESA", nota.field("EMPRESA").asInt());
            atual.setValue("SERIE", nota.field("SERIE").value());
            atual.setValue("NUMERO", nota.field("NUMERO").value());
            atual.open();
            return atual.isEmpty() ? QString() : atual.field(0).asString();
        };
        int gravados = 0, i = 0;
        for (le.first(); !le.eof(); le.next()) {
            // The position starts at 1 and moves for each invoice read, including those later
            // skipped, so it ends equal to the total.
            p.avancar(u("Gravando arquivo %1/%2").arg(++i).arg(resultado->notas));
            const QString chave = le.field("CHAVE").asString();
            QString caminho = CaminhoXmlAutorizado(PastaServidor, le.field("EMPRESA").asInt(), chave);
            const QString pastaEmpresa = le.field("ENDERECO_SALVAR_XML_NFE").asString().trimmed();
            // The company's folder is tried only when the server folder has no file and an address
            // is filled in. The name there is Logs/, the key and -nfe.xml.
            if (!QFileInfo::exists(caminho) && !pastaEmpresa.isEmpty())
                caminho = QDir(pastaEmpresa).filePath(QStringLiteral("Logs/") + chave + QStringLiteral("-nfe.xml"));
            if (!QFileInfo::exists(caminho))
                continue;
            const QString xml = lerXml(caminho);
            // A file in which no key can be found also differs from the invoice's key, so it is
            // refused and counted here too.
            if (ChaveAcessoXml(xml) != chave) {
                ++resultado->outraChave;
                continue;
            }
            // The file left before the authorisation never takes the place
            // of the authorised text stored with its protocol.
            if (!XmlComProtocoloAutorizacao(xml) && XmlComProtocoloAutorizacao(armazenado(le))) {
                // Only this combination is refused. A file without the protocol is still written
                // when the stored text lacks one as well, and a file that has it replaces whatever
                // is stored.
                ++resultado->semProtocolo;
                continue;
            }
            antesDeAlterar();
            grava.setString("XML", xml);
            grava.setInt("EMPRESA", le.field("EMPRESA").asInt());
            grava.setValue("SERIE", le.field("SERIE").value());
            grava.setValue("NUMERO", le.field("NUMERO").value());
            // Rows are counted even when the new text equals the stored one, so a second run
            // reports the same files again.
            gravados += static_cast<int>(grava.execute());
        }
        return gravados;
    };
    f.mensagem = [resultado](int n) {
        QString m = n == 0 ? u("Nenhum arquivo encontrado.")
                           : u("%1 arquivos gravados com sucesso. Execute novamente o procedimento para tentar encontrar "
                               "mais arquivos.")
                                 .arg(n);
        if (resultado->outraChave > 0)
            m += u("\r%1 arquivo(s) com a chave de outra nota, não gravado(s).").arg(resultado->outraChave);
        if (resultado->semProtocolo > 0)
            m += u("\r%1 arquivo(s) sem o protocolo de autorização, não gravado(s) sobre o XML autorizado.")
                     .arg(resultado->semProtocolo);
        return m;
    };
    return f;
}

} // namespace

// Ties each tool's identifier to the function that builds it. The functions are passed, not their
// results, so a tool and its shared counters come into being only when its factory is called, and
// each call makes a separate set.
void RegistrarReparosDocumentosEletronicos(const std::function<void(const QString&, FabricaFerramentaSuporte)>& registrar)
{
    registrar(QStringLiteral("Tfrmsuporte_status_faturamento"), statusFaturamento);
    registrar(QStringLiteral("Tfrmsuporte_chaves_duplicadas"), chavesDoXml);
    registrar(QStringLiteral("Tfrmsuporte_pdf_consultas"), consultasSerasa);
    registrar(QStringLiteral("Tfrmsuporte_copiar_xml"), copiarXml);
    registrar(QStringLiteral("Tfrmsuporte_gravar_xml"), gravarXmlAutorizado);
}

} // namespace reparos
