#include "banco_companheiro.h"

#include "services/globais.h"
#include "services/inicializacao.h"
#include "services/udm.h"

#include <QDir>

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
