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

QString ProtocoloCompanheiro(const DadosChaveAcessoNfe& d, int lote)
{
    return QStringLiteral("1") + QString::number(d.codigoUf).rightJustified(2, '0')
           + QString::number(d.emissao.year() % 100).rightJustified(2, '0')
           + QString::number(lote).rightJustified(10, '0');
}
