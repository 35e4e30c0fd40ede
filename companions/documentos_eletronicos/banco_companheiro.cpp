#include "banco_companheiro.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/globais.h"
#include "services/inicializacao.h"
#include "services/udm.h"

#include <QDir>
#include <QRandomGenerator>

#include <exception>
#include <stdexcept>

db::Database AbrirBancoDoProgramaCompanheiro(const QString& pasta)
{
    const ValoresIni valores = LerValoresIni(QDir(pasta).filePath(ArquivoIni));
    if (!valores.arquivoExiste)
        throw std::runtime_error("kelmaris.ini não encontrado");
    AplicarValoresIni(valores);
    const DecisaoServidor d = DecidirPastaServidor(EstacaoCliente, PastaServidor, pasta, MarcadorServidorExiste);
    if (d.perguntarServidor)
        throw std::runtime_error("servidor do sistema não localizado");
    EstacaoCliente = d.estacaoCliente;
    PastaServidor = d.pastaServidor;
    db::Database banco;
    banco.attach(CaminhoBancoConexao(), CredenciaisBanco(pasta));
    return banco;
}

QString TrabalharNoBancoCompanheiro(const QString& pasta, const std::function<QString(db::Transaction&)>& trabalho)
{
    try {
        db::Database banco = AbrirBancoDoProgramaCompanheiro(pasta);
        db::Transaction tr(banco, db::readCommittedNoWait());
        const QString falha = trabalho(tr);
        if (falha.isEmpty())
            tr.commit();
        return falha;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

void ChaveDocumentoCompanheiro(db::Query& q, int empresa, int serie, int numero)
{
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("S"), serie);
    q.setInt(QStringLiteral("N"), numero);
}

DadosChaveAcessoNfe DadosChaveCompanheiro(const db::Query& documento, const QString& modelo, int serie, int numero,
                                          int tipoEmissao)
{
    DadosChaveAcessoNfe d;
    d.codigoUf = CodigoUfIbge(documento.field(4).asString());
    d.emissao = documento.field(0).asDate();
    d.cnpj = documento.field(5).asString();
    d.modelo = modelo;
    d.serie = serie;
    d.numero = numero;
    d.tipoEmissao = tipoEmissao;
    d.codigoNumerico = documento.field(2).asInt();
    if (d.codigoNumerico <= 0)
        d.codigoNumerico = static_cast<int>(QRandomGenerator::global()->bounded(1, 100000000));
    return d;
}

QString GerarDocumentoCompanheiro(const QStringList& argumentos, const QString& pasta,
                                  const DocumentoCompanheiro& documento,
                                  const std::function<QString(db::Transaction&, const DocumentoLido&)>& gerar)
{
    if (argumentos.value(0) != QLatin1String("Gerar_XML"))
        return QString();
    DocumentoLido lido;
    lido.empresa = argumentos.value(1).toInt();
    const int serie = argumentos.value(2).toInt(), numero = argumentos.value(3).toInt();
    return TrabalharNoBancoCompanheiro(pasta, [&](db::Transaction& tr) -> QString {
        db::Query q(tr, QStringLiteral("SELECT D.EMISSAO, D.%1, D.CODIGO_NUMERICO, D.STATUS, P.ESTADO, P.CNPJ "
                                       "FROM %2 D LEFT JOIN VIEW_EMPRESA P ON P.EMPRESA = D.EMPRESA "
                                       "WHERE D.EMPRESA = :E AND D.SERIE = :S AND D.NUMERO = :N")
                            .arg(documento.colunaForma, documento.tabela));
        ChaveDocumentoCompanheiro(q, lido.empresa, serie, numero);
        q.open();
        if (q.isEmpty())
            return documento.naoEncontrado.arg(numero);
        lido.status = q.field(3).asString();
        // Past generation the document is the tax authority's: left alone.
        if (!documento.situacoesGeraveis.contains(lido.status))
            return documento.comSituacao.arg(numero).arg(lido.status);
        lido.dados = DadosChaveCompanheiro(q, documento.modelo, serie, numero,
                                           documento.tipoEmissao(q.field(1).asString()));
        lido.chave = ChaveAcessoNfe(lido.dados);
        if (lido.chave.isEmpty())
            return documento.dadosInsuficientes.arg(numero);
        return gerar(tr, lido);
    });
}

QString ProtocoloCompanheiro(const DadosChaveAcessoNfe& d, int lote)
{
    return QStringLiteral("1") + QString::number(d.codigoUf).rightJustified(2, '0')
           + QString::number(d.emissao.year() % 100).rightJustified(2, '0')
           + QString::number(lote).rightJustified(10, '0');
}
